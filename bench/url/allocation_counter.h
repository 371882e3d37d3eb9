#pragma once

#include <cstdint>

// The number of global operator new calls made so far by the whole process.
std::uint64_t allocations_so_far();
