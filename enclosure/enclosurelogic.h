#pragma once

// Plain functions of the enclosure page that need no widgets.
