/*
 * Shows the first-login dialog as a stack of pages: the agreement, when required, and then the
 * tips. State holds the current page, the flags and the widgets; build() creates the widgets once,
 * and render() derives titles, visibility and enabled states from State, so a change of page or
 * flag needs a render() after it. Back and Next move through goToPage(), while acceptAgreement()
 * leaves the agreement itself once the awaited callback succeeds. Tip actions and Disagree close
 * the dialog first and call their callback afterwards.
 */
#include "account/first_login/first_login_dialog.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/widgets/attempt.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/check_box.h"
#include "foundation/widgets/tinted_icon.h"
#include "account/first_login/first_login_pages.h"
#include "account/first_login/first_login_texts.h"
#include "foundation/net/api_error.h"
#include "foundation/debug_log.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A button reads "&" as the mark of its shortcut letter; the texts mean the character.
QString buttonText(QString text)
{
    return text.replace(u'&', u"&&"_s);
}

constexpr int kBodyWidth = 460;
constexpr int kAgreementMaxHeight = 200;
// Also stands for the number of tips: render() takes kDotCount - 1 as the last one, where Done
// replaces Next.
constexpr int kDotCount = 3;

// The numbering must match runTipAction(): 0 is the authenticator, 1 the coins, and anything else
// contact.
FeatureIcon tipIcon(int tip)
{
    switch (tip) {
    case 0:
        return FeatureIcon::Shield;
    case 1:
        return FeatureIcon::Coin;
    default:
        return FeatureIcon::SupportAgent;
    }
}

// Plain text format keeps QLabel from reading markup in a text, which matters for the error line,
// whose words come from a failure.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

// The widget pointers do not own; Qt's parent tree deletes the widgets. agreeBox and errorLine
// stay null when no agreement is required, and fadingOut is set only while an old page's image is
// fading.
struct FirstLoginDialog::State
{
    FirstLoginDialog::Actions actions;
    int page = 0;
    bool agreed = false;
    bool accepting = false;
    std::optional<QString> agreementError;

    QLabel *title = nullptr;
    QToolButton *close = nullptr;
    QStackedWidget *body = nullptr;
    QLabel *fadingOut = nullptr;
    CheckBox *agreeBox = nullptr;
    QLabel *errorLine = nullptr;
    QPushButton *disagree = nullptr;
    QPushButton *agree = nullptr;
    BusyIndicator *agreeProgress = nullptr;
    QPushButton *back = nullptr;
    QPushButton *next = nullptr;
    QPushButton *done = nullptr;
    QList<QList<QFrame *>> dots; // per tip page
};

FirstLoginDialog::FirstLoginDialog(Actions actions, QWidget *parent)
    : QDialog(parent)
    , d(new State{std::move(actions)})
{
    // render() dereferences the widgets that build() creates, so this order is fixed.
    build();
    render();
}

// Defined here because unique_ptr needs the complete State to delete it.
FirstLoginDialog::~FirstLoginDialog() = default;

int FirstLoginDialog::page() const
{
    return d->page;
}

int FirstLoginDialog::pageCount() const
{
    return firstLoginPageCount(d->actions.requiresAgreement);
}

// Page 0 is the agreement only when one is required; otherwise it is already the first tip.
bool FirstLoginDialog::isAgreementPage() const
{
    return d->actions.requiresAgreement && d->page == 0;
}

bool FirstLoginDialog::agreed() const
{
    return d->agreed;
}

bool FirstLoginDialog::isAccepting() const
{
    return d->accepting;
}

const std::optional<QString> &FirstLoginDialog::agreementError() const
{
    return d->agreementError;
}

// Creates the buttons of all pages in one shared row; render() then shows those that fit the
// current page. Meant to run once, from the constructor, since it installs the layout and fills
// the stack.
void FirstLoginDialog::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"first_login_dialog"_s);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    auto *header = new QHBoxLayout;
    d->title = new QLabel(this);
    d->title->setObjectName(u"first_login_title"_s);
    d->title->setTextFormat(Qt::PlainText);
    QFont titleFont = d->title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    d->title->setFont(titleFont);
    d->close = new QToolButton(this);
    d->close->setObjectName(u"first_login_tips_close"_s);
    d->close->setToolTip(firstLoginText::close(l10n));
    d->close->setText(u"✕"_s);
    d->close->setAutoRaise(true);
    d->close->setCursor(Qt::PointingHandCursor);
    // Calls done() directly instead of reject(). render() hides this button on the agreement page,
    // so it offers no way around the agreement.
    connect(d->close, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    header->addWidget(d->title, 1);
    header->addWidget(d->close);
    layout->addLayout(header);

    d->body = new QStackedWidget(this);
    d->body->setFixedWidth(kBodyWidth);
    const int pages = pageCount();
    // Pages are added in ascending order so that the stack's index equals State::page, which
    // render() relies on. A page without a tip index is the agreement.
    for (int page = 0; page < pages; ++page) {
        const std::optional<int> tip = firstLoginTipIndex(page, d->actions.requiresAgreement);
        d->body->addWidget(tip ? buildTipPage(page, *tip) : buildAgreementPage());
    }
    layout->addWidget(d->body);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    d->disagree = new QPushButton(firstLoginText::disagree(l10n), this);
    d->disagree->setObjectName(u"first_login_agreement_disagree"_s);
    connect(d->disagree, &QPushButton::clicked, this, [this] { disagree(); });
    d->agree = new QPushButton(buttonText(firstLoginText::agreeAndContinue(l10n)), this);
    d->agree->setObjectName(u"first_login_agreement_agree"_s);
    d->agree->setProperty("role", u"primary"_s);
    // Fixes the minimum width while the label is still in place. render() empties the text during
    // acceptance, and the button would otherwise shrink to fit the indicator.
    d->agree->setMinimumWidth(d->agree->sizeHint().width());
    auto *agreeLayout = new QHBoxLayout(d->agree);
    agreeLayout->setContentsMargins(0, 0, 0, 0);
    d->agreeProgress = new BusyIndicator(16, 2, d->agree);
    d->agreeProgress->setObjectName(u"first_login_agreement_progress"_s);
    agreeLayout->addWidget(d->agreeProgress, 0, Qt::AlignCenter);
    connect(d->agree, &QPushButton::clicked, this, [this] { acceptAgreement(); });
    d->back = new QPushButton(firstLoginText::back(l10n), this);
    d->back->setObjectName(u"first_login_tips_back"_s);
    connect(d->back, &QPushButton::clicked, this, [this] { goToPage(d->page - 1); });
    d->next = new QPushButton(firstLoginText::next(l10n), this);
    d->next->setObjectName(u"first_login_tips_next"_s);
    d->next->setProperty("role", u"primary"_s);
    connect(d->next, &QPushButton::clicked, this, [this] { goToPage(d->page + 1); });
    d->done = new QPushButton(firstLoginText::done(l10n), this);
    d->done->setObjectName(u"first_login_tips_done"_s);
    d->done->setProperty("role", u"primary"_s);
    connect(d->done, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    buttons->addStretch(1);
    for (QPushButton *button : {d->disagree, d->agree, d->back, d->next, d->done})
        buttons->addWidget(button);
    layout->addLayout(buttons);
}

// Sets agreeBox and errorLine in State; render() takes a non-null agreeBox as the sign that this
// page exists.
QWidget *FirstLoginDialog::buildAgreementPage()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *page = new QWidget(d->body);
    page->setObjectName(u"agreement"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *text = new QPlainTextEdit(page);
    text->setObjectName(u"first_login_agreement_text"_s);
    text->setPlainText(firstLoginText::agreementText(l10n));
    text->setReadOnly(true);
    text->setMaximumHeight(kAgreementMaxHeight);
    column->addWidget(text);
    d->agreeBox = new CheckBox(page);
    d->agreeBox->setObjectName(u"first_login_agreement_checkbox"_s);
    d->agreeBox->setText(firstLoginText::agreeCheckbox(l10n));
    connect(d->agreeBox, &QCheckBox::toggled, this, [this](bool checked) {
        d->agreed = checked;
        render();
    });
    column->addWidget(d->agreeBox);
    auto *note = plainLabel(firstLoginText::agreementNote(l10n), page);
    note->setObjectName(u"first_login_agreement_note"_s);
    note->setProperty("role", u"muted"_s);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    column->addWidget(note);
    d->errorLine = plainLabel(QString(), page);
    d->errorLine->setObjectName(u"first_login_agreement_error"_s);
    d->errorLine->setProperty("role", u"error"_s);
    column->addWidget(d->errorLine);
    return page;
}

// The page number only names the widget, while the tip number picks icon, texts and action. With
// the agreement in front, page 1 carries tip 0.
QWidget *FirstLoginDialog::buildTipPage(int page, int tip)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *widget = new QWidget(d->body);
    widget->setObjectName(QString::number(page));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QColor accent = palette().color(QPalette::Highlight);

    auto *badge = new QLabel(widget);
    badge->setObjectName(u"first_login_tip_badge"_s);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(featureIcon(tipIcon(tip), accent).pixmap(32, 32));
    QColor fill = accent;
    fill.setAlphaF(0.15);
    // The radius is half of the 64-pixel side, which gives a circle. HexArgb keeps the 15% alpha
    // that the default colour name would drop.
    badge->setStyleSheet(u"QLabel { border-radius: 32px; background-color: %1; }"_s.arg(fill.name(QColor::HexArgb)));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = plainLabel(firstLoginText::tipTitle(l10n, tip), widget);
    title->setObjectName(u"first_login_tip_title"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    column->addWidget(title);
    auto *text = plainLabel(firstLoginText::tipText(l10n, tip), widget);
    text->setObjectName(u"first_login_tip_text"_s);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);

    // Only the third tip can have a detail line, and the label is created only when the resulting
    // text is not empty.
    const QString detail = tip == 2 ? firstLoginText::supportEmailDetail(l10n, d->actions.supportEmail.value_or(QString()))
                                    : QString();
    if (!detail.isEmpty()) {
        auto *line = plainLabel(detail, widget);
        line->setObjectName(u"first_login_tip_detail"_s);
        line->setAlignment(Qt::AlignCenter);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line->setStyleSheet(u"QLabel { color: %1; font-weight: 600; }"_s.arg(accent.name()));
        column->addWidget(line);
    }

    auto *action = new QPushButton(featureIcon(tipIcon(tip), palette().color(QPalette::HighlightedText)),
                                   firstLoginText::tipAction(l10n, tip), widget);
    action->setObjectName(u"first_login_tips_action_"_s + QString::number(tip));
    action->setProperty("role", u"primary"_s);
    action->setMinimumHeight(38);
    connect(action, &QPushButton::clicked, this, [this, tip] { runTipAction(tip); });
    column->addWidget(action, 0, Qt::AlignHCenter);

    // Each tip page owns its row of dots, so the highlight is set once here and never updated. For
    // tip 1 the widths are 8, 20 and 8.
    auto *dotsRow = new QHBoxLayout;
    dotsRow->setSpacing(6);
    dotsRow->addStretch(1);
    QList<QFrame *> dots;
    for (int index = 0; index < kDotCount; ++index) {
        auto *dot = new QFrame(widget);
        dot->setObjectName(u"first_login_dot_"_s + QString::number(index));
        const bool current = index == tip;
        dot->setProperty("current", current);
        dot->setFixedSize(current ? 20 : 8, 8);
        QColor muted = palette().color(QPalette::WindowText);
        muted.setAlphaF(0.25);
        dot->setStyleSheet(u"QFrame { border-radius: 4px; background-color: %1; }"_s.arg(
            (current ? accent : muted).name(QColor::HexArgb)));
        dotsRow->addWidget(dot);
        dots.append(dot);
    }
    dotsRow->addStretch(1);
    column->addLayout(dotsRow);
    column->addStretch(1);
    d->dots.append(dots);
    return widget;
}

void FirstLoginDialog::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool agreementPage = isAgreementPage();
    const std::optional<int> tip = firstLoginTipIndex(d->page, d->actions.requiresAgreement);
    d->title->setText(agreementPage ? firstLoginText::userAgreementTitle(l10n) : firstLoginText::tipsTitle(l10n));
    d->close->setVisible(!agreementPage);
    d->body->setCurrentIndex(d->page);

    // These widgets exist only when the agreement is required.
    if (d->agreeBox) {
        d->agreeBox->setEnabled(!d->accepting);
        d->errorLine->setText(d->agreementError.value_or(QString()));
        d->errorLine->setVisible(d->agreementError.has_value());
    }
    d->disagree->setVisible(agreementPage);
    d->disagree->setEnabled(!d->accepting);
    d->agree->setVisible(agreementPage);
    d->agree->setEnabled(d->agreed && !d->accepting);
    // The label gives way to the busy indicator, which sits in the middle of the same button.
    d->agree->setText(d->accepting ? QString() : buttonText(firstLoginText::agreeAndContinue(l10n)));
    d->agreeProgress->setVisible(d->accepting);

    // On the agreement page tip is empty, which hides all three buttons. Tip 0 shows Next, tip 1
    // shows Back and Next, and tip 2 shows Back and Done.
    d->back->setVisible(tip && *tip > 0);
    d->next->setVisible(tip && *tip < kDotCount - 1);
    d->done->setVisible(tip && *tip == kDotCount - 1);
}

void FirstLoginDialog::goToPage(int page)
{
    if (page < 0 || page >= pageCount() || page == d->page)
        return;
    // No way back from the first tip to the agreement.
    if (d->actions.requiresAgreement && page == 0)
        return;
    // Must come before the page changes: it takes a picture of the page still on display.
    crossFade();
    d->page = page;
    render();
}

void FirstLoginDialog::crossFade()
{
    // A hidden dialog has nothing to fade, so the page then changes at once.
    if (!isVisible())
        return;
    // The old page fades out as a still image over the new one, which fades in.
    delete d->fadingOut;
    d->fadingOut = new QLabel(d->body);
    d->fadingOut->setPixmap(d->body->grab());
    d->fadingOut->setGeometry(d->body->rect());
    // Clicks pass through the fading image to the new page beneath it.
    d->fadingOut->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->fadingOut->show();
    auto *outEffect = new QGraphicsOpacityEffect(d->fadingOut);
    d->fadingOut->setGraphicsEffect(outEffect);
    // The animation is a child of the image, so deleting the image early, when another page change
    // interrupts the fade, takes the animation with it.
    auto *fadeOut = new QPropertyAnimation(outEffect, "opacity", d->fadingOut);
    fadeOut->setDuration(kFadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    QPointer<QLabel> still(d->fadingOut);
    connect(fadeOut, &QPropertyAnimation::finished, this, [this, still] {
        // Clears the image only if it is still the current one. deleteLater() is needed because
        // the animation sending this signal is the image's child.
        if (still && still == d->fadingOut) {
            d->fadingOut = nullptr;
            still->deleteLater();
        }
    });
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);

    auto *inEffect = new QGraphicsOpacityEffect(d->body);
    // QWidget deletes the effect it had before. The earlier animation is a child of that effect,
    // so a fade still running is replaced as a whole.
    d->body->setGraphicsEffect(inEffect);
    auto *fadeIn = new QPropertyAnimation(inEffect, "opacity", inEffect);
    fadeIn->setDuration(kFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    QPointer<QStackedWidget> body(d->body);
    connect(fadeIn, &QPropertyAnimation::finished, this, [body, inEffect] {
        if (body && body->graphicsEffect() == inEffect)
            body->setGraphicsEffect(nullptr);
    });
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> FirstLoginDialog::acceptAgreement()
{
    // Repeats the conditions that disable the button, because this method is public. It also stops
    // a second acceptance while the first is being awaited.
    if (!d->agreed || d->accepting)
        co_return;
    // The dialog can be destroyed while the coroutine is suspended; self tells afterwards whether
    // its members may still be touched.
    QPointer self(this);
    d->accepting = true;
    d->agreementError.reset();
    render();
    // The copy lives in the coroutine's frame, so the callback and its captures stay alive even if
    // the dialog goes away during the wait.
    const auto onAccept = d->actions.onAcceptAgreement;
    // A local rather than a member, so the failure handler does not need the dialog to exist.
    std::optional<QString> failed;
    // Without a callback the acceptance counts as successful straight away.
    if (onAccept) {
        // Made before the co_await: GCC 12 destroys the temporaries of a call inside one twice.
        auto accepting = attempt(onAccept(), [&failed](const std::exception &error) {
            // No stack trace exists for a C++ exception; the failure's text is what there is.
            debugLog(u"Agreement acceptance failed: "_s + failureText(error));
            // The failure's own words, not the catalogue's; only the "Exception: " type prefix goes.
            failed = firstLoginText::errorWord(AppLocalizations::current()) + u": "_s + errorText(error);
        });
        co_await std::move(accepting);
    }
    if (!self)
        co_return;
    d->accepting = false;
    // The page and the ticked box stay as they are, so the user can press the button again; the
    // next attempt clears this error first.
    if (failed) {
        d->agreementError = failed;
        render();
        co_return;
    }
    crossFade();
    // The agreement is page 0, so page 1 is the first tip.
    d->page = 1;
    render();
}

void FirstLoginDialog::runTipAction(int tip)
{
    // Copied out before done(), since closing may lead to the destruction of the dialog and its
    // State. Nothing after done() touches a member, and an unset action just closes the dialog.
    const std::function<void()> action = tip == 0   ? d->actions.onSetUpAuthenticator
                                          : tip == 1 ? d->actions.onConfigureMyCoins
                                                     : d->actions.onContactUs;
    done(QDialog::Accepted);
    if (action)
        action();
}

void FirstLoginDialog::disagree()
{
    // Ignored while an acceptance is pending, in line with the disabled button.
    if (d->accepting)
        return;
    const std::function<void()> onDisagree = d->actions.onDisagree;
    // Uses done() because reject() returns early on the agreement page and would leave the dialog
    // open. The callback was copied beforehand for the same reason as in runTipAction().
    done(QDialog::Rejected);
    if (onDisagree)
        onDisagree();
}

// Blocks only this route out of the agreement; code in this class that has to close the dialog
// there calls done().
void FirstLoginDialog::reject()
{
    if (isAgreementPage())
        return;
    QDialog::reject();
}

void FirstLoginDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open on the agreement page. On a tip page QDialog turns
    // the close request into reject(), which lets it through.
    if (isAgreementPage()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vantorel
