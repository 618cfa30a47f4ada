#pragma once
// The placement component moved down to platform/ so that dialogs below the shell can carry one.
#include "platform/placemnt.h"
