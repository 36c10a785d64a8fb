#pragma once

class QWidget;

namespace driver {

// Left clicks on the centre of a widget, all queued before the first is
// handled, as when a user clicks faster than the program answers. They go
// through the widget's window, so a modal window stops what it should.
void queueClicks(QWidget* widget, int count);

} // namespace driver
