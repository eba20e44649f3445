/*
 * Gives the style sheet template as a statically stored C string.
 */
#include "app/stylesheettemplate.h"

const char *styleSheetTemplate()
{
    return "";
}
