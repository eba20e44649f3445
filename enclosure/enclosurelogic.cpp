#include "enclosure/enclosurelogic.h"
