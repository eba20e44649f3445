#pragma once

// The application style sheet with upper-case colour tokens ("%PAGE_BG%", "%ACCENT%", …)
// that Theme::styleSheet resolves for the current mode.
const char *styleSheetTemplate();
