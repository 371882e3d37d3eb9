/*
 * Tests the steps that settle whether web content runs in the sandbox. decide_sandbox starts from
 * environment variables and, if they don't turn it off, runs a probe. settle_sandbox then corrects
 * that decision by what the engine reads back, and settle_sandbox_by_web_process by the namespaces
 * of the web process. Each takes a decision and returns a new one, and a decision already off
 * keeps its first reason. Further tables cover which snap variables to unset and how bwrap's exit
 * is read.
 */
#include "platform/sandbox/sandbox_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::platform {
namespace {

using Kind = SandboxProbeFailure::Kind;

// The two warnings keep two causes apart: this one is for a sandbox that a variable or the engine
// has off, the next for a probe that failed.
constexpr const char* TURNED_OFF = "web content sandbox turned off";
constexpr const char* UNAVAILABLE = "web content sandbox unavailable, running web content without it";
const SandboxProbeFailure DENIED{Kind::NamespaceDenied, "bwrap: setting up uid map: Permission denied"};

struct DecisionCase {
  const char* name = "";
  std::map<std::string, std::string> environment;
  // nullopt means the probe found no failure, so the sandbox works.
  std::optional<SandboxProbeFailure> probe;  // what the probe finds
  bool enabled = false;
  // Tells two ways of being off apart: by a variable, where the probe must not run, and by a probe
  // that ran and failed.
  bool probed = false;
  const char* warning = "";      // empty: no warning
  const char* reason = "";       // empty: the probe's detail
  const char* remedy_part = "";  // empty: no remedy
};

// The two switches read their values differently. Ours leaves the sandbox on for "" and "0" and
// turns it off for "1"; the engine's leaves it on for "0" and turns it off for "", "1" and "no".
// The snap variables count only when all three are set, even if SNAP is empty. The reason names
// each variable that took part, so several switches are joined in one text.
const DecisionCase DECISION_CASES[] = {
    {"sandbox works", {}, std::nullopt, true, true, "", "", ""},
    {"our variable empty", {{"QUILLSTONE_DISABLE_SANDBOX", ""}}, std::nullopt, true, true, "", "", ""},
    {"our variable not 1", {{"QUILLSTONE_DISABLE_SANDBOX", "0"}}, std::nullopt, true, true, "", "", ""},
    {"engine variable 0 leaves it on",
     {{"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "0"}},
     std::nullopt,
     true,
     true,
     "",
     "",
     ""},
    {"turned off on purpose",
     {{"QUILLSTONE_DISABLE_SANDBOX", "1"}},
     std::nullopt,
     false,
     false,
     TURNED_OFF,
     "QUILLSTONE_DISABLE_SANDBOX=1",
     "unset QUILLSTONE_DISABLE_SANDBOX"},
    {"turned off even where it would fail",
     {{"QUILLSTONE_DISABLE_SANDBOX", "1"}},
     DENIED,
     false,
     false,
     TURNED_OFF,
     "QUILLSTONE_DISABLE_SANDBOX=1",
     "unset"},
    {"engine variable 1",
     {{"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1"}},
     std::nullopt,
     false,
     false,
     TURNED_OFF,
     "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1",
     "unset WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"},
    {"engine variable empty",
     {{"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", ""}},
     std::nullopt,
     false,
     false,
     TURNED_OFF,
     "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS set and empty",
     "unset WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"},
    {"engine variable any other value",
     {{"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "no"}},
     DENIED,
     false,
     false,
     TURNED_OFF,
     "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=no",
     "unset WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"},
    {"both variables, both named",
     {{"QUILLSTONE_DISABLE_SANDBOX", "1"}, {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1"}},
     std::nullopt,
     false,
     false,
     TURNED_OFF,
     "QUILLSTONE_DISABLE_SANDBOX=1 and WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1",
     "unset QUILLSTONE_DISABLE_SANDBOX and WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"},
    {"snap variables, all three",
     {{"SNAP", "/snap/code/180"}, {"SNAP_NAME", "code"}, {"SNAP_REVISION", "180"}},
     std::nullopt,
     false,
     false,
     TURNED_OFF,
     "SNAP=/snap/code/180, SNAP_NAME=code and SNAP_REVISION=180",
     "snap's confinement"},
    {"snap variables with another switch",
     {{"QUILLSTONE_DISABLE_SANDBOX", "1"}, {"SNAP", ""}, {"SNAP_NAME", "code"}, {"SNAP_REVISION", "180"}},
     std::nullopt,
     false,
     false,
     TURNED_OFF,
     "QUILLSTONE_DISABLE_SANDBOX=1 and SNAP set and empty, SNAP_NAME=code and SNAP_REVISION=180",
     "unset QUILLSTONE_DISABLE_SANDBOX; the engine leaves"},
    {"two of the snap variables leave it on",
     {{"SNAP", "/snap/code/180"}, {"SNAP_NAME", "code"}},
     std::nullopt,
     true,
     true,
     "",
     "",
     ""},
    {"user namespaces restricted", {}, DENIED, false, true, UNAVAILABLE, "", "AppArmor profile"},
    {"bubblewrap missing",
     {},
     SandboxProbeFailure{Kind::MissingProgram, "/usr/bin/bwrap is not installed"},
     false,
     true,
     UNAVAILABLE,
     "",
     "install the bubblewrap"},
    {"other failure",
     {},
     SandboxProbeFailure{Kind::Other, "bwrap: something else"},
     false,
     true,
     UNAVAILABLE,
     "",
     "/usr/bin/bwrap"},
};

TEST(SandboxDecision, FollowsTheVariablesAndTheProbe) {
  for (const DecisionCase& row : DECISION_CASES) {
    SCOPED_TRACE(row.name);
    // Set by the probe function below, which shows whether decide_sandbox called it at all.
    bool probed = false;
    auto environment = [&](std::string_view name) -> std::optional<std::string> {
      // The name is copied into a string because this map's find takes its key type, not a
      // string_view.
      auto found = row.environment.find(std::string(name));
      return found == row.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    SandboxDecision decision = decide_sandbox(environment, [&] {
      probed = true;
      return row.probe;
    });
    EXPECT_EQ(decision.enabled, row.enabled);
    EXPECT_EQ(probed, row.probed);
    EXPECT_EQ(decision.warning, row.warning);
    // A row without a reason expects the probe's detail word for word, or an empty text if the
    // probe found no failure. "bubblewrap missing" thus expects "/usr/bin/bwrap is not installed".
    EXPECT_EQ(decision.reason, *row.reason ? std::string(row.reason) : row.probe ? row.probe->detail : "");
    if (*row.remedy_part) {
      EXPECT_NE(decision.remedy.find(row.remedy_part), std::string::npos) << decision.remedy;
    } else {
      EXPECT_EQ(decision.remedy, "");
    }
  }
}

// Whatever the engine reads back, there is one warning at most, and a
// sandbox that reads back off always has one.
TEST(SandboxDecision, SettlesOnWhatTheEngineReadsBack) {
  // The {} in place of a lookup function must count as no variable set, so with a clean probe the
  // sandbox is on.
  SandboxDecision wanted = decide_sandbox({}, [] { return std::nullopt; });
  SandboxDecision kept = settle_sandbox(wanted, true);
  EXPECT_TRUE(kept.enabled);
  EXPECT_EQ(kept.warning, "");

  // The decision was on, but the engine reports off, so the result turns off and gains a warning
  // that the first decision did not have.
  SandboxDecision overruled = settle_sandbox(wanted, false);
  EXPECT_FALSE(overruled.enabled);
  EXPECT_EQ(overruled.warning, TURNED_OFF);
  EXPECT_NE(overruled.reason.find("engine"), std::string::npos) << overruled.reason;

  // Already off with its own warning: the read-back adds nothing.
  SandboxDecision off = decide_sandbox([](std::string_view) { return std::optional<std::string>("1"); },
                                       [] { return std::nullopt; });
  // The lookup behind this decision answers "1" for any name, so its reason speaks of variables.
  // That text must survive and not give way to the one about the engine.
  SandboxDecision settled = settle_sandbox(off, false);
  EXPECT_EQ(settled.warning, off.warning);
  EXPECT_EQ(settled.reason, off.reason);
}

// unset tells whether the three variables are expected back as names to remove.
struct SnapCase {
  const char* name = "";
  std::map<std::string, std::string> environment;
  const char* executable = "";
  bool unset = false;
};

// The variables stay when the executable lies inside the SNAP folder, compared by whole path
// steps: /snap/quillstone/1 begins the text of /snap/quillstone/12/usr/bin but is not a parent of
// it. Each absolute path lies under "/", so a SNAP of "/" does not count as the program's own
// snap. Rows with fewer than three variables ask for no removal, in line with the table above,
// where two of them leave the sandbox on.
const SnapCase SNAP_CASES[] = {
    {"passed on by a snap's terminal",
     {{"SNAP", "/snap/code/180"}, {"SNAP_NAME", "code"}, {"SNAP_REVISION", "180"}},
     "/usr/bin/quillstone-desktop",
     true},
    {"the shell is the snap",
     {{"SNAP", "/snap/quillstone/12"}, {"SNAP_NAME", "quillstone"}, {"SNAP_REVISION", "12"}},
     "/snap/quillstone/12/usr/bin/quillstone-desktop",
     false},
    {"snap folder with a final slash",
     {{"SNAP", "/snap/quillstone/12/"}, {"SNAP_NAME", "quillstone"}, {"SNAP_REVISION", "12"}},
     "/snap/quillstone/12/usr/bin/quillstone-desktop",
     false},
    {"a neighbour that shares the prefix",
     {{"SNAP", "/snap/quillstone/1"}, {"SNAP_NAME", "quillstone"}, {"SNAP_REVISION", "1"}},
     "/snap/quillstone/12/usr/bin/quillstone-desktop",
     true},
    {"relative or empty snap folder",
     {{"SNAP", ""}, {"SNAP_NAME", "x"}, {"SNAP_REVISION", "1"}},
     "/usr/bin/quillstone-desktop",
     true},
    {"root as the snap folder",
     {{"SNAP", "/"}, {"SNAP_NAME", "x"}, {"SNAP_REVISION", "1"}},
     "/usr/bin/q",
     true},
    {"not all three set", {{"SNAP", "/snap/code/180"}, {"SNAP_REVISION", "180"}}, "/usr/bin/q", false},
    {"none set", {}, "/usr/bin/q", false},
};

TEST(SandboxDecision, UnsetsSnapVariablesOnlyPassedOn) {
  for (const SnapCase& row : SNAP_CASES) {
    SCOPED_TRACE(row.name);
    auto environment = [&](std::string_view name) -> std::optional<std::string> {
      auto found = row.environment.find(std::string(name));
      return found == row.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    // The answer is all three names in this order or none, since the vectors are compared element
    // by element.
    const std::vector<std::string> all{"SNAP", "SNAP_NAME", "SNAP_REVISION"};
    EXPECT_EQ(snap_variables_to_unset(environment, row.executable),
              row.unset ? all : std::vector<std::string>{});
  }
}

struct NamespaceCase {
  const char* name = "";
  Namespaces web_process;
  const char* shared = "";  // empty: no warning
};

// The values have the form of the links in /proc/self/ns, where two processes with the same number
// share that namespace.
const Namespaces SHELL{{"mnt", "mnt:[1]"}, {"pid", "pid:[2]"}, {"net", "net:[3]"}, {"user", "user:[4]"}};

// A shared user namespace is no sign against the sandbox: the first row has the shell's user:[4]
// and still passes. A namespace absent from the web process's map is not held to be shared, so an
// empty map changes nothing, while a single match such as mnt:[1] is enough to turn the sandbox
// off.
const NamespaceCase NAMESPACE_CASES[] = {
    {"own namespaces",
     {{"mnt", "mnt:[11]"}, {"pid", "pid:[12]"}, {"net", "net:[13]"}, {"user", "user:[4]"}},
     ""},
    {"all shared", SHELL, "mnt, pid and net"},
    {"only the network shared", {{"mnt", "mnt:[11]"}, {"pid", "pid:[12]"}, {"net", "net:[3]"}}, "net"},
    {"unreadable proves nothing", {}, ""},
    {"partly readable", {{"mnt", "mnt:[1]"}}, "mnt"},
};

TEST(SandboxDecision, SettlesOnTheWebProcessNamespaces) {
  SandboxDecision on = decide_sandbox({}, [] { return std::nullopt; });
  for (const NamespaceCase& row : NAMESPACE_CASES) {
    SCOPED_TRACE(row.name);
    SandboxDecision settled = settle_sandbox_by_web_process(on, SHELL, row.web_process);
    if (*row.shared == '\0') {
      EXPECT_TRUE(settled.enabled);
      EXPECT_EQ(settled.warning, "");
    } else {
      EXPECT_FALSE(settled.enabled);
      EXPECT_EQ(settled.warning, TURNED_OFF);
      // For the "all shared" row this ends in "own mnt, pid and net namespaces"; the plural stays
      // even where one name is listed.
      EXPECT_EQ(settled.reason,
                std::string("the web process runs in the shell's own ") + row.shared + " namespaces");
    }
  }
  // A sandbox already off, with its own warning, gets no second one.
  SandboxDecision off = decide_sandbox(
      [](std::string_view name) -> std::optional<std::string> {
        // Answers for this one variable only, so the snap and engine switches count as unset.
        return name == "QUILLSTONE_DISABLE_SANDBOX" ? std::optional<std::string>("1") : std::nullopt;
      },
      [] { return std::nullopt; });
  // The shell's own namespaces are passed as the web process's too, the case that would give a new
  // reason if the decision were still on.
  SandboxDecision settled = settle_sandbox_by_web_process(off, SHELL, SHELL);
  EXPECT_EQ(settled.reason, off.reason);
}

// Status and error output are both needed: in the rows below, a refused namespace and a program
// that can't be run both exit with 1, and the text tells them apart.
struct ExitCase {
  const char* name = "";
  int status = 0;
  const char* errors = "";
  std::optional<Kind> kind;  // none: the probe passed
  // The first line of the error output without its line break, as in the row with two lines. With
  // no output it is made from the status: 134 gives "bwrap exited with status 134".
  const char* detail = "";
};

// What bwrap prints where namespaces are refused, and otherwise.
const ExitCase EXIT_CASES[] = {
    {"success", 0, "", std::nullopt, ""},
    {"restricted by a security module", 1, "bwrap: setting up uid map: Permission denied\n",
     Kind::NamespaceDenied, "bwrap: setting up uid map: Permission denied"},
    {"user namespaces switched off", 1,
     "bwrap: No permissions to creating new namespace, likely because ...\n"
     "bwrap: Creating new namespace failed: No space left on device\n",
     Kind::NamespaceDenied, "bwrap: No permissions to creating new namespace, likely because ..."},
    {"mount refused", 1, "bwrap: Failed to make / slave: Operation not permitted\n", Kind::NamespaceDenied,
     "bwrap: Failed to make / slave: Operation not permitted"},
    {"other error", 1, "bwrap: execvp /usr/bin/xdg-dbus-proxy: No such file or directory\n", Kind::Other,
     "bwrap: execvp /usr/bin/xdg-dbus-proxy: No such file or directory"},
    {"silent failure", 134, "", Kind::Other, "bwrap exited with status 134"},
};

TEST(SandboxProbe, ReadsBwrapsExit) {
  for (const ExitCase& row : EXIT_CASES) {
    SCOPED_TRACE(row.name);
    std::optional<SandboxProbeFailure> failure = probe_failure_from_exit(row.status, row.errors);
    // Stops the test on a mismatch, so that row.kind is read below only when it holds a value.
    ASSERT_EQ(failure.has_value(), row.kind.has_value());
    if (failure) {
      EXPECT_EQ(failure->kind, *row.kind);
      EXPECT_EQ(failure->detail, row.detail);
    }
  }
}

}  // namespace
}  // namespace quillstone::platform
