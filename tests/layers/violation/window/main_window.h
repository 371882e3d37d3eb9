#pragma once

#include "shell/wrong_way.h"
