// Named after the header of its part that it includes: accepted.
#include "platform/app/app_core.h"
