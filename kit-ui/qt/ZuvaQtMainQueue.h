#pragma once
// ZuvaMainQueue on the Qt event loop. install() runs every posted task on the GUI thread, in posting order,
// starting with those queued before it was installed. When the application object goes, the queue falls back to
// the manual pump and tasks that had not run yet wait there, in order.
//
// Called once by every Qt program (the studio, the gallery, the Qt test main) right after creating its
// application object, on the GUI thread.

namespace zuva {

struct ZuvaQtMainQueue {
    static void install();
    static bool isInstalled();
};

}  // namespace zuva
