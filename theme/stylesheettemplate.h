#pragma once

// The application style sheet with colour tokens spelt as the theme's colour names ("%page%",
// "%accentHov%", …), which Theme::styleSheet resolves for the current mode.
const char *styleSheetTemplate();
