#pragma once
// Runs a task on the GUI thread once the repaints asked for so far have been made: Qt posts a widget's update
// request at low priority, and a task posted after it at the same priority comes behind it. For work that would
// hold up that repaint: freeing a closed sheet's hundreds of megabytes holds the heap's lock, which every
// allocation of the repaint then waits for. A task whose `context` goes first is destroyed without running.
// GUI thread only.
#include <functional>

class QObject;

namespace zuva::SheetAfterRepaint {

void run(QObject& context, std::function<void()> task);

}  // namespace zuva::SheetAfterRepaint
