#include "deductor/DeductorWidgets.h"
#include "deductor/DeductorLists.h"
#include "session/SharedWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mendora {

namespace {

// The boxes that take digits only.
const QStringList kDigitBoxes = {QStringLiteral("txtPhone"),       QStringLiteral("txtPhone1"),
                                 QStringLiteral("txtPIN"),         QStringLiteral("txtPinEmployee"),
                                 QStringLiteral("txtPMobileNo"),   QStringLiteral("txtStdCd"),
                                 QStringLiteral("txtStdCd1")};

// The hints under the boxes of the government frame.
const QHash<QString, QString>& GovtHints()
{
    static const QHash<QString, QString> hints = {
        {QStringLiteral("txtPAOCode"), QStringLiteral("Max - 20 Char")},
        {QStringLiteral("txtPAORegNo"), QStringLiteral("Max - 7 digits")},
        {QStringLiteral("txtDDOCode"), QStringLiteral("Max - 20 Char")},
        {QStringLiteral("txtDDORegNo"), QStringLiteral("Max - 10 Char")},
    };
    return hints;
}

// A box wide enough to show all it takes: digits, or capitals and blanks as names are mostly written.
int BoxWidth(const QFontMetrics& fm, int maxLength, bool digits)
{
    const int chars = qMin(maxLength, 75);
    if (digits)
        return fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 14;
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    return fm.horizontalAdvance(sample) * chars / int(sample.size()) + 14;
}

} // namespace

QWidget* MakeDeductorBox(const DeductorField& f, QWidget* parent)
{
    QWidget* w = nullptr;
    if (f.maxLength == 0) {
        auto* c = new QComboBox(parent);
        c->addItems(DeductorListEntries(f.box));
        // Each type carries the character code of its letter.
        if (f.kind == DeductorBoxKind::Type)
            for (int i = 0; i < c->count(); ++i)
                c->setItemData(i, int(DeductorTypes().at(i).letter.unicode()));
        c->setCurrentIndex(-1);
        c->setMaxVisibleItems(20);
        w = c;
    } else {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(f.maxLength);
        const bool digits = kDigitBoxes.contains(f.box);
        if (digits)
            InstallNumericKeyFilter(e, false);
        // Short codes and numbers get a box that holds their widest characters; a name or an
        // address takes its column.
        const QFontMetrics fm = e->fontMetrics();
        if (f.maxLength <= 15)
            e->setFixedWidth(digits ? BoxWidth(fm, f.maxLength, true)
                                    : fm.horizontalAdvance(QString(f.maxLength, QLatin1Char('W'))) + 14);
        else
            e->setMinimumWidth(BoxWidth(fm, f.maxLength, false));
        w = e;
    }
    w->setObjectName(f.box);
    return w;
}

QGroupBox* BuildGovtFrame(QWidget* parent, QHash<QString, QWidget*>& boxes, const QStringList& leaveOut)
{
    auto* frame = new QGroupBox(QStringLiteral("Additional Government Details"), parent);
    frame->setObjectName(QStringLiteral("fraGovt"));
    auto* v = new QVBoxLayout(frame);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(2);
    v->addLayout(g);
    int line = 0;
    for (const DeductorField& f : DeductorFields()) {
        if (f.place != DeductorPlace::Government || leaveOut.contains(f.box))
            continue;
        // The other-ministry box sits under the ministry list, without a caption.
        if (!f.caption.isEmpty())
            g->addWidget(MakeLabel(QString(), f.caption, frame), line, 0);
        QWidget* box = MakeDeductorBox(f, frame);
        boxes.insert(f.box, box);
        g->addWidget(box, line++, 1, Qt::AlignLeft);
        if (auto* c = qobject_cast<QComboBox*>(box))
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (GovtHints().contains(f.box)) {
            QLabel* hint = MakeLabel(QString(), GovtHints().value(f.box), frame);
            g->addWidget(hint, line++, 1);
        }
        g->setRowMinimumHeight(line, 6);
        ++line;
    }
    g->setColumnStretch(1, 1);
    v->addStretch(1);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    ok->addWidget(MakeButton("cmdGovt", QStringLiteral("&OK"), frame));
    v->addLayout(ok);
    return frame;
}

DeductorScreen ReadDeductorBoxes(const QHash<QString, QWidget*>& boxes)
{
    DeductorScreen screen;
    for (const DeductorField& f : DeductorFields()) {
        QWidget* w = boxes.value(f.box);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (f.kind == DeductorBoxKind::Type) {
                const QVariant code = c->currentData();
                screen.setIndex(f.box, code.isValid() ? DeductorTypeIndex(QString(QChar(code.toInt()))) : -1);
            } else {
                screen.setIndex(f.box, c->currentIndex());
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            screen.setText(f.box, e->text());
        }
    }
    return screen;
}

} // namespace mendora
