/*
 * Registers the shared control base, which adds nothing to Component.
 */
#include "kits/ui/CommonOnScreenControl.h"

SKYWAY_REGISTER(CommonOnScreenControl);
