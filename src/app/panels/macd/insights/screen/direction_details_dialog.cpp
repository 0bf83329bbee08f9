/*
 * Fills a dialog once, in its constructor, from values handed in by the caller, and never
 * refreshes it, so an open dialog keeps its texts and colours when the panel behind it changes.
 * The role rows, agreement and propagation sit in a scroll area, with the title above and the
 * Close button below it. openDirectionDetails() unpacks a summary, works out the agreement colour
 * and decides who shows the dialog.
 */
#include "panels/macd/insights/screen/direction_details_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/macd_insight_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
Glyph biasGlyph(MacdDirectionBias bias)
{
    // There is no default case, so compilers can warn when a new bias is added. Mixed breaks out
    // to the final return, which also catches any value outside the enum.
    switch (bias) {
    case MacdDirectionBias::bullish:
        return Glyph::TrendingUp;
    case MacdDirectionBias::bearish:
        return Glyph::TrendingDown;
    case MacdDirectionBias::neutral:
        return Glyph::CheckCircleOutline;
    case MacdDirectionBias::mixed:
        break;
    }
    return Glyph::CompareArrows;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // QLabel guesses the format by default and would render text that looks like markup. Plain
    // text shows role, profile and time strings exactly as they arrive.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

DirectionDetailsDialog::DirectionDetailsDialog(QList<MacdRoleEntry> roles, MacdProfileAgreement agreement,
                                               MacdPropagationStatus propagation, QColor agreementColour,
                                               QWidget *parent)
    : QDialog(parent)
    , m_roles(std::move(roles))
{
    const AppLocalizations &l = AppLocalizations::current();
    setObjectName(u"macd-direction-details"_s);
    setWindowTitle(l.pick(u"Direction details", u"Butiran arah", u"方向详情", u"方向詳情"));
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colors;
    auto *outer = new QVBoxLayout(this);
    auto *title = plainLabel(windowTitle(), this);
    QFont titleFont = title->font();
    // Scaled from the label's own font, so a 10 pt default gives a 13 pt title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    outer->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *heading = plainLabel(macdLatestChangesText(l), content);
    QFont headingFont = heading->font();
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    column->addWidget(heading);
    column->addSpacing(6);
    // Reads the member, because the roles argument has been moved from by now. as_const keeps the
    // loop from detaching the list.
    for (const MacdRoleEntry &entry : std::as_const(m_roles)) {
        auto *row = new QWidget(content);
        row->setObjectName(u"macd-direction-role:"_s + entry.role);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        const MacdDirectionBias bias = macdDirectionBiasOf(entry.direction);
        auto *icon = new QLabel(row);
        icon->setPixmap(glyphIcon(biasGlyph(bias), macdBiasColor(bias, colors)).pixmap(20, 20));
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(0);
        texts->addWidget(plainLabel(macdRoleLabel(entry.role, l), row));
        // An entry without a time shows the "no change" text after its profile, so the second line
        // is never left half empty.
        auto *subtitle =
            plainLabel(entry.profile + u" · "_s + (entry.time ? *entry.time : macdNoChangeText(l)), row);
        // QLabel draws its text in the WindowText role, so changing that one role in a copy of the
        // palette mutes this line alone.
        QPalette muted = subtitle->palette();
        muted.setColor(QPalette::WindowText, theme.onSurfaceVariant);
        subtitle->setPalette(muted);
        texts->addWidget(subtitle);
        // The stretch of 1 gives the spare width to the texts and pushes the direction to the
        // right edge.
        line->addLayout(texts, 1);
        line->addWidget(plainLabel(macdRoleDirectionText(entry.direction, l), row), 0,
                        Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(row);
    }
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto *agreementLabel = plainLabel(macdAgreementLine(agreement, l), content);
    agreementLabel->setObjectName(u"macd-direction-agreement"_s);
    QFont strong = agreementLabel->font();
    strong.setWeight(QFont::DemiBold);
    agreementLabel->setFont(strong);
    QPalette tinted = agreementLabel->palette();
    tinted.setColor(QPalette::WindowText, agreementColour);
    agreementLabel->setPalette(tinted);
    column->addWidget(agreementLabel);
    column->addSpacing(6);
    auto *propagationLabel = plainLabel(macdPropagationLine(propagation, l), content);
    propagationLabel->setObjectName(u"macd-direction-propagation"_s);
    column->addWidget(propagationLabel);
    // Takes up leftover height so that a short list stays at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(l.pick(u"Close", u"Tutup", u"关闭", u"關閉"), QDialogButtonBox::RejectRole);
    close->setObjectName(u"macd-direction-details-close"_s);
    // Close has the reject role, so it ends the dialog through reject(), just as Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    resize(420, 420);
}

DirectionDetailsDialog *openDirectionDetails(const MacdSignalSummary &summary, QWidget *parent)
{
    // The dialog is parented to the top-level window, not to the widget that asked for it. That
    // widget can then be deleted while the dialog is open without taking the dialog along.
    auto *dialog = new DirectionDetailsDialog(summary.roles, summary.agreement, summary.propagation,
                                              macdBiasColor(summary.agreement.bias, MarketColors()),
                                              parent ? parent->window() : nullptr);
    if (Navigator *navigator = Navigator::current()) {
        // The task is not awaited: the function returns the dialog without waiting for its result.
        QCoro::Task<int> shown = navigator->showDialog(dialog);
    } else {
        // Without a navigator the dialog deletes itself on close, so a caller must not use the
        // returned pointer after that.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
    return dialog;
}

} // namespace vantorel
