#pragma once

// Private to its folder: a sibling may include it, another folder may not.
