// Named after no header of its folder: the layer check must refuse this.
#include "tab/wrong_way.h"
