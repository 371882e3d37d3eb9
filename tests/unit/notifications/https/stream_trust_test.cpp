/*
 * Builds StreamTrust from different mixes of compiled-in roots, an extra root and a system store,
 * then asks it to judge real certificates. The suite creates three authorities and their leaf
 * certificates once with the openssl command, and the tests share those files through one
 * temporary folder. Each test picks its sources, builds a trust and passes leaves to accepts,
 * which runs the verification without a network connection.
 */
#include "notifications/https/stream_trust.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quillstone::notifications {
namespace {

namespace fs = std::filesystem;

// Certificate authorities and servers made once with the openssl program.
class StreamTrustTest : public ::testing::Test {
 protected:
  // Authorities come first, because make_server signs with the key and certificate that
  // make_authority wrote.
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = new fs::path(fs::temp_directory_path() / ("stream-trust-test." + std::to_string(getpid())));
    fs::create_directories(*folder_);
    for (const char* name : {"kept", "dropped", "extra"}) {
      make_authority(name);
    }
    make_server("kept", "kept-server", "serverAuth");
    make_server("kept", "kept-client", "clientAuth");
    make_server("dropped", "dropped-server", "serverAuth");
    make_server("extra", "extra-server", "serverAuth");
    make_server("extra", "extra-client", "clientAuth");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
  }

  static std::string path(const std::string& name) { return (*folder_ / name).string(); }
  static void run(const std::string& command) {
    // ASSERT_EQ needs a function that returns void, so these helpers hand results on as files
    // rather than as return values.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }
  static void make_authority(const std::string& name) {
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=" +
        name + " -keyout " + path(name + ".key") + " -out " + path(name + ".pem") +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
  }
  // The usage argument is the only difference between a server leaf and a client leaf of the same
  // authority, so a different verdict on the two comes from extendedKeyUsage.
  static void make_server(const std::string& authority, const std::string& name, const std::string& usage) {
    std::ofstream(path(name + ".ext"))
        << "basicConstraints=CA:FALSE\nextendedKeyUsage=" << usage << "\nsubjectAltName=DNS:localhost\n";
    run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=localhost -keyout " +
        path(name + ".key") + " -out " + path(name + ".csr"));
    // The extensions come from the .ext file at signing time; the request made above carries only
    // the key and the subject.
    run("openssl x509 -req -in " + path(name + ".csr") + " -CA " + path(authority + ".pem") + " -CAkey " +
        path(authority + ".key") + " -CAcreateserial -days 2 -extfile " + path(name + ".ext") + " -out " +
        path(name + ".pem"));
  }
  static std::string pem(const std::string& name) {
    std::ifstream in(path(name + ".pem"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Whether the trust accepts the server's certificate (no intermediates).
  static bool accepts(StreamTrust& trust, const std::string& server) {
    FILE* file = std::fopen(path(server + ".pem").c_str(), "r");
    X509* leaf = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    // The last argument is the list of untrusted intermediates. With none given, the leaf must
    // chain directly to a root that the trust holds.
    X509_STORE_CTX_init(context, trust.store(), leaf, nullptr);
    const int verdict = StreamTrust::verify(context, &trust);
    // The context only borrows the leaf, so it is freed first and the leaf separately after it.
    X509_STORE_CTX_free(context);
    X509_free(leaf);
    return verdict == 1;
  }

  // A system store that holds only the "kept" authority, or none at all.
  static TrustSources sources(bool with_store, bool with_extra = false) {
    // Both kept and dropped are compiled in, but the bundle file holds kept alone. A verdict on
    // dropped-server therefore shows which of the two sources was used.
    return TrustSources{pem("kept") + pem("dropped"), with_extra ? pem("extra") : std::string(),
                        with_store ? path("kept.pem") : path("no-such-bundle.pem"), path("no-such-folder")};
  }

  // Owned by the suite: set before the first test and deleted after the last, so path is usable
  // only in between.
  static inline fs::path* folder_ = nullptr;
};

TEST_F(StreamTrustTest, TheSystemsStoreDecidesWhereItCanBeRead) {
  auto trust = StreamTrust::build(sources(true));
  ASSERT_TRUE(trust.ok());
  EXPECT_TRUE(trust.value()->uses_system_store());
  EXPECT_TRUE(accepts(*trust.value(), "kept-server"));
  // Compiled in, but no longer in the store.
  EXPECT_FALSE(accepts(*trust.value(), "dropped-server"));
}

TEST_F(StreamTrustTest, TheCompiledInRootsServeWhereThereIsNoStore) {
  auto trust = StreamTrust::build(sources(false));
  ASSERT_TRUE(trust.ok());
  EXPECT_FALSE(trust.value()->uses_system_store());
  EXPECT_TRUE(accepts(*trust.value(), "kept-server"));
  EXPECT_TRUE(accepts(*trust.value(), "dropped-server"));
  // The extra authority was not passed to sources here, so its server has no root to chain to.
  EXPECT_FALSE(accepts(*trust.value(), "extra-server"));
}

TEST_F(StreamTrustTest, TheBuildsExtraRootIsTrustedBesideEither) {
  for (bool with_store : {true, false}) {
    auto trust = StreamTrust::build(sources(with_store, true));
    ASSERT_TRUE(trust.ok());
    EXPECT_TRUE(accepts(*trust.value(), "extra-server")) << with_store;
  }
}

// Both client leaves are signed by authorities trusted in these builds, so it is their purpose
// that gets them refused.
TEST_F(StreamTrustTest, OnlyACertificateForATlsServerIsAccepted) {
  for (bool with_store : {true, false}) {
    auto trust = StreamTrust::build(sources(with_store, true));
    ASSERT_TRUE(trust.ok());
    EXPECT_FALSE(accepts(*trust.value(), "kept-client")) << with_store;
    EXPECT_FALSE(accepts(*trust.value(), "extra-client")) << with_store;
  }
}

TEST_F(StreamTrustTest, AFolderOfHashedCertificatesIsAStore) {
  const fs::path store = *folder_ / "store-folder";
  fs::create_directories(store);
  run("openssl rehash " + store.string());  // empty: no store yet
  TrustSources without = sources(false);
  without.store_directory = store.string();
  // The build still succeeds on the compiled-in roots; an existing folder without certificates
  // does not count as a store.
  ASSERT_TRUE(StreamTrust::build(without).ok());
  EXPECT_FALSE(StreamTrust::build(without).value()->uses_system_store());

  fs::copy_file(path("kept.pem"), store / "kept.pem");
  // OpenSSL finds certificates in a folder by names made from the subject hash, so the links must
  // be made again after the copy.
  run("openssl rehash " + store.string());
  auto trust = StreamTrust::build(without);
  ASSERT_TRUE(trust.ok());
  EXPECT_TRUE(trust.value()->uses_system_store());
  EXPECT_TRUE(accepts(*trust.value(), "kept-server"));
  EXPECT_FALSE(accepts(*trust.value(), "dropped-server"));
}

TEST_F(StreamTrustTest, NothingToTrustIsAnError) {
  // The fixture creates neither of these paths, so no system store can be read.
  EXPECT_FALSE(StreamTrust::build(TrustSources{"", "", path("none.pem"), path("none")}).ok());
}

}  // namespace
}  // namespace quillstone::notifications
