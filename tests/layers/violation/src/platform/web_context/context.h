#pragma once

// Another part's private header, though that part is below: the layer check must refuse this.
#include "platform/app/app_private.h"
