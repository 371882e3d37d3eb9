#pragma once

namespace quillstone::app {

// Assembles the application and hands the main thread to its event loop.
// The process ends inside the loop; this never returns.
[[noreturn]] void run();

}  // namespace quillstone::app
