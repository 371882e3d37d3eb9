#pragma once

// A higher part including a lower one: allowed.
#include "notifications/https/curl_transport.h"
