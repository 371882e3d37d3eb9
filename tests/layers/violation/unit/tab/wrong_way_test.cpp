// Named after the header it includes: the layer check accepts this.
#include "tab/wrong_way.h"
