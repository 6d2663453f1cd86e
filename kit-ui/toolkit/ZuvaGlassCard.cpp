/*
 * Draws a glass surface over the whole widget, under children arranged by a vertical layout that
 * the widget owns.
 */
#include "kit-ui/toolkit/ZuvaGlassCard.h"

#include <QPainter>
#include <QVBoxLayout>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {

ZuvaGlassCard::ZuvaGlassCard(qreal padding, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), padding_(padding), cornerRadius_(cornerRadius), contentLayout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("glassCard"));
    // Layout margins are whole pixels: a padding of 12.5 insets the content by 13, while padding()
    // still returns 12.5.
    const int inset = qRound(padding);
    contentLayout_->setContentsMargins(inset, inset, inset, inset);
}

void ZuvaGlassCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), cornerRadius_, ZuvaGlassTokens::surface1,
                                         ZuvaGlassTokens::borderSubtle);
}

}  // namespace zuva
