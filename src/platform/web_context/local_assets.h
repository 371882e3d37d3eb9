#pragma once

namespace quillstone::platform {

// The URI scheme of the local assets; pages are served at
// LOCAL_SCHEME "://localhost" + path.
inline constexpr const char* LOCAL_SCHEME = "quillstone-app";

}  // namespace quillstone::platform
