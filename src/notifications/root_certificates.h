#pragma once

#include <string>
#include <string_view>

namespace quillstone::notifications {

// The publicly trusted web root certificates, PEM, compiled in at build time.
[[nodiscard]] std::string_view public_root_certificates();

// The roots the stream trusts: the public ones plus the build's extra root
// certificate, if any. The operating system's store is never consulted.
[[nodiscard]] std::string trusted_root_certificates();

}  // namespace quillstone::notifications
