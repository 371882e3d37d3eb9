#pragma once

// Private to its part: a file of the same part may include it, another part may not.
