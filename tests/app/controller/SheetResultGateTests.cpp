#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controller/SheetResultGate.h"

namespace zuva {
namespace {

// A worker's result queued to the receiver before the gate closes and handled after it closed is not
// delivered: its future was cancelled by the close itself. Left open, the gate delivers it.
TEST(SheetResultGate, AResultQueuedBeforeTheGateClosesIsDroppedWhenHandledAfter) {
    for (const bool closedBeforeHandled : {false, true}) {
        SCOPED_TRACE(closedBeforeHandled ? "closed" : "open");
        QObject receiver;
        const auto gate = std::make_shared<SheetResultGate>(&receiver);
        const SheetResultGate::Ticket ticket = gate->open();
        ASSERT_FALSE(ticket.future.isFinished());
        bool delivered = false;
        QtConcurrent::run([&] {
            gate->post(ticket.id, [&](std::shared_ptr<QPromise<void>> promise) {
                delivered = true;
                promise->finish();
            });
        }).waitForFinished();
        ASSERT_FALSE(delivered);  // queued, not yet handled
        if (closedBeforeHandled) gate->close();
        QCoreApplication::sendPostedEvents(&receiver);
        EXPECT_EQ(delivered, !closedBeforeHandled);
        EXPECT_TRUE(ticket.future.isFinished());
        EXPECT_EQ(ticket.future.isCanceled(), closedBeforeHandled);

        // Work offered once the gate is closed gets a future that is already cancelled.
        gate->close();
        const SheetResultGate::Ticket late = gate->open();
        EXPECT_TRUE(late.future.isFinished());
        EXPECT_TRUE(late.future.isCanceled());
    }
}

// A delivery or a partial result that throws on the receiver's thread is reported as its work's failure and goes no
// further: the delivery's `recover` runs and its future finishes.
TEST(SheetResultGate, AResultThatThrowsAsItIsShownIsReportedAndItsFutureFinishes) {
    QObject receiver;
    const auto gate = std::make_shared<SheetResultGate>(&receiver);
    std::vector<std::string> reported;
    gate->setFailureReport([&](const std::string& error) { reported.push_back(error); });
    const SheetResultGate::Ticket ticket = gate->open();
    int recovered = 0;
    QtConcurrent::run([&] {
        gate->postPartial([] { throw std::runtime_error("part"); });
        gate->post(
            ticket.id, [](std::shared_ptr<QPromise<void>>) { throw std::out_of_range("whole"); }, [&] { ++recovered; });
    }).waitForFinished();
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&receiver));
    EXPECT_EQ(reported, (std::vector<std::string>{"part", "whole"}));
    EXPECT_EQ(recovered, 1);
    EXPECT_TRUE(ticket.future.isFinished());
    EXPECT_FALSE(ticket.future.isCanceled());
    gate->close();
}

}  // namespace
}  // namespace zuva
