#pragma once

// The HTTPS module reaching up to the stream loop: the layer check must refuse this.
#include "notifications/loop/stream_task.h"
