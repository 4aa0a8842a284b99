#pragma once

#include "support/UiSnapshot.h"
