/*
 * Checks the web content sandbox's decision and its probe with two tables. The first hands
 * decide_sandbox a variable value and a lambda that stands for the probe, then compares the
 * outcome, the warning and the remedy, and whether the probe was called at all. The second hands
 * probe_failure_from_exit an exit status and error output and compares the failure read from them.
 * Probe results and exits are literals, so each row sets the outcome rather than the machine.
 */
#include "platform/sandbox_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillstone::platform {
namespace {

using Kind = SandboxProbeFailure::Kind;

// The variable and the probe are inputs, the rest is expected. A row may hold a probe failure and
// still have probed false: the failure is there to show that it has no influence.
struct DecisionCase {
  const char* name = "";
  std::optional<std::string_view> variable;
  std::optional<SandboxProbeFailure> probe;  // what the probe finds
  bool enabled = false;
  bool probed = false;
  const char* warning = "";  // empty: no warning
  const char* remedy_part = "";
};

// Of the values tried, only "1" turns the sandbox off; unset, empty and "0" go on to the probe.
// The failure kind picks the remedy, while the warning is the same for the three kinds.
const DecisionCase DECISION_CASES[] = {
    {"sandbox works", std::nullopt, std::nullopt, true, true, "", ""},
    {"variable empty", "", std::nullopt, true, true, "", ""},
    {"variable not 1", "0", std::nullopt, true, true, "", ""},
    {"turned off on purpose", "1", std::nullopt, false, false, "web content sandbox turned off",
     "unset QUILLSTONE_DISABLE_SANDBOX"},
    {"turned off even where it would fail", "1",
     SandboxProbeFailure{Kind::NamespaceDenied, "bwrap: setting up uid map: Permission denied"}, false, false,
     "web content sandbox turned off", "unset"},
    {"user namespaces restricted", std::nullopt,
     SandboxProbeFailure{Kind::NamespaceDenied, "bwrap: setting up uid map: Permission denied"}, false, true,
     "web content sandbox unavailable, running web content without it", "AppArmor profile"},
    {"bubblewrap missing", std::nullopt,
     SandboxProbeFailure{Kind::MissingProgram, "/usr/bin/bwrap is not installed"}, false, true,
     "web content sandbox unavailable, running web content without it", "install the bubblewrap"},
    {"other failure", std::nullopt, SandboxProbeFailure{Kind::Other, "bwrap: something else"}, false, true,
     "web content sandbox unavailable, running web content without it", "/usr/bin/bwrap"},
};

TEST(SandboxDecision, FollowsTheVariableAndTheProbe) {
  for (const DecisionCase& row : DECISION_CASES) {
    SCOPED_TRACE(row.name);
    // Declared per row, so a probe call in one row cannot count for the next.
    bool probed = false;
    SandboxDecision decision = decide_sandbox(row.variable, [&] {
      probed = true;
      return row.probe;
    });
    EXPECT_EQ(decision.enabled, row.enabled);
    EXPECT_EQ(probed, row.probed);
    EXPECT_EQ(decision.warning, row.warning);
    // An empty remedy_part is found at position 0 of any string, so rows without a warning leave
    // the remedy unchecked.
    EXPECT_NE(decision.remedy.find(row.remedy_part), std::string::npos) << decision.remedy;
    // The reason is the probe's own detail, so it is compared only where the probe ran and failed.
    if (row.probe && row.probed) {
      EXPECT_EQ(decision.reason, row.probe->detail);
    }
  }
}

struct ExitCase {
  const char* name = "";
  int status = 0;
  const char* errors = "";
  std::optional<Kind> kind;  // none: the probe passed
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
    {"other error", 1, "bwrap: execvp /usr/bin/true: No such file or directory\n", Kind::Other,
     "bwrap: execvp /usr/bin/true: No such file or directory"},
    {"silent failure", 134, "", Kind::Other, "bwrap exited with status 134"},
};

// The detail is the first line of the errors without its newline, even when bwrap prints two. With
// no output it is built from the status: 134 gives "bwrap exited with status 134".
TEST(SandboxProbe, ReadsBwrapsExit) {
  for (const ExitCase& row : EXIT_CASES) {
    SCOPED_TRACE(row.name);
    std::optional<SandboxProbeFailure> failure = probe_failure_from_exit(row.status, row.errors);
    // Must stop the test on a mismatch, because row.kind is dereferenced below whenever there is a
    // failure.
    ASSERT_EQ(failure.has_value(), row.kind.has_value());
    if (failure) {
      EXPECT_EQ(failure->kind, *row.kind);
      EXPECT_EQ(failure->detail, row.detail);
    }
  }
}

}  // namespace
}  // namespace quillstone::platform
