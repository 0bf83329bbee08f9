#pragma once

// The feature icons live with the other tinted icons; this name stays for its includers.
#include "foundation/widgets/tinted_icon.h"
