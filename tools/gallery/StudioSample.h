#pragma once
// The sheet the studio's pictures show: eight orders over four regions, one empty cell, two returns; and how a
// picture waits for the controller's work.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <string>
#include <string_view>

#include "core/store/SheetDataStore.h"

namespace zuva::gallery {

inline constexpr std::string_view studioSampleSales = "region,product,units,revenue,returned\n"
                                                      "North,Widget,12,1500.50,no\n"
                                                      "South,Gadget,3,420.00,yes\n"
                                                      "North,Gadget,7,980.25,no\n"
                                                      "East,Widget,,310.00,no\n"
                                                      "West,Gizmo,15,2250.75,no\n"
                                                      "South,Widget,9,1120.00,no\n"
                                                      "North,Gizmo,4,600.00,yes\n"
                                                      "East,Gadget,11,1540.00,no\n";

// `csv` as a document read from a file named `title`, for the controller's openDocument.
inline LoadedSheetPayload sampleDocument(std::string_view csv, const std::string& title) {
    SheetDataStore read;
    read.loadDelimitedText(csv, title);
    return {read.columns(), read.rows(), read.metadata()};
}

// Lets the controller's worker finish and its result arrive, as the studio's event loop would.
inline void settle(const QFuture<void>& future) {
    QElapsedTimer clock;
    clock.start();
    while (!future.isFinished() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace zuva::gallery
