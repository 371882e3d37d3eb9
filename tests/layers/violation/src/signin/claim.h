#pragma once

// One feature reaching into another beside it: the layer check must refuse this.
#include "downloads/naming.h"
