#include "enclosure/enclosurewidget.h"
