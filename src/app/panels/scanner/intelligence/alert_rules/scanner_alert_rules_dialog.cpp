/*
 * Runs the alert rule dialogs: one lists the rules and deletes them, the other adds a rule.
 * Opening starts a coroutine that loads the rules first and then shows the list; its buttons start
 * further coroutines that change a rule on the backend and load the list again. The user may close
 * a dialog or leave the panel during any request, so clients, tokens and time zones are copied
 * beforehand, and widgets are held by QPointer and tested after the wait. Request failures are
 * caught inside these coroutines and reported by one function.
 */
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rules_dialog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "foundation/debug_log.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/api_error_texts.h"
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rule_requests.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kListKey = u"scanner-alert-rules"_s;
const QString kAddKey = u"scanner-alert-rule-add"_s;
constexpr int kListWidth = 560;
constexpr int kConfidenceStep = 5;
// Steps run from 0 to 20, so the confidence covers 0 to 100 in fives.
constexpr int kConfidenceSteps = 20;
constexpr int kCooldownMin = 5;
constexpr int kCooldownStep = 5;
// Steps run from 0 to 47, so the cooldown covers 5 to 5 + 47 × 5 = 240 minutes.
constexpr int kCooldownSteps = 47;

// No process-wide handler catches for us: each failure is logged and told here.
void reportAlertRuleFailure(const std::exception_ptr &error)
{
    // The pointer must hold an exception, which is rethrown to get at its type. The raw text goes
    // to the log, and the user gets the localized one.
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        text = failureText(failure);
    } catch (...) {
        text = u"unknown failure"_s;
    }
    debugLog(u"Scanner Intelligence alert rules failed: "_s + text);
    Messenger::tellCurrent(alertRuleText::errorPrefix() + localizeApiError(AppLocalizations::current(), error));
}

// No session, no token and an empty token all come out as none, so callers have one case to test.
std::optional<QString> tokenOf(const ScannerIntelligenceState &state)
{
    const std::optional<QString> &token = state.session() ? state.session()->token() : std::nullopt;
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

// A bin outline, drawn so it stays sharp at any ratio.
QIcon deleteOutlineIcon(const QColor &color)
{
    // 48 pixels at ratio 2 give a 24 by 24 drawing area, which the coordinates below refer to.
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(5, 7), QPointF(19, 7));
    painter.drawLine(QPointF(10, 4.5), QPointF(14, 4.5));
    QPainterPath bin;
    bin.moveTo(7, 7);
    bin.lineTo(8, 20);
    bin.lineTo(16, 20);
    bin.lineTo(17, 7);
    painter.drawPath(bin);
    painter.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 16.5));
    painter.drawLine(QPointF(13.5, 10.5), QPointF(13.5, 16.5));
    return QIcon(pixmap);
}

// The dialog's main button runs `onMain` in place of closing it.
QPushButton *keepOpenOnMain(QDialog *dialog, const QString &key)
{
    // The parts are found by object name, so the key must be the one the dialog was built with.
    // With the accepted signal cut off, the main button does nothing until the caller connects it;
    // dismissing still closes the dialog.
    auto *buttons = dialog->findChild<QDialogButtonBox *>(key + u"_buttons"_s);
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    auto *main = dialog->findChild<QPushButton *>(key + u"_main"_s);
    if (auto *dismiss = dialog->findChild<QPushButton *>(key + u"_dismiss"_s))
        dismiss->setProperty("role", u"text"_s);
    return main;
}

// An accepted dialog has result 1 and is ruled out even if it is still visible. Rejected is 0, the
// same as undecided, so a dismissed dialog is told only by its visibility.
bool stillShown(const QPointer<QDialog> &dialog)
{
    return dialog && dialog->isVisible() && dialog->result() == 0;
}

// The parameters are copies because the coroutine goes on after the click handler that started it
// has returned.
QCoro::Task<> reloadInto(ApiClient api, QString token, QString timeZone, QPointer<QDialog> dialog,
                         QPointer<AlertRuleList> list)
{
    std::exception_ptr failure;
    QList<QJsonObject> rules;
    try {
        rules = co_await fetchAlertRules(api, std::move(token), std::move(timeZone));
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed load leaves the rows as they were. It is reported even when the dialog has been
    // closed meanwhile.
    if (failure) {
        reportAlertRuleFailure(failure);
        co_return;
    }
    // The dialog and its list may have gone during the request, so both are tested only now.
    if (stillShown(dialog) && list)
        list->setRules(rules);
}

QCoro::Task<> deleteThenReload(ApiClient api, QString token, QString timeZone, qint64 id,
                               QPointer<QDialog> dialog, QPointer<AlertRuleList> list)
{
    std::exception_ptr failure;
    try {
        // The token is copied here and not moved, since the reload below needs it again.
        co_await deleteAlertRule(api, token, id);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a failed delete nothing is reloaded, so the rule's row stays.
    if (failure) {
        reportAlertRuleFailure(failure);
        co_return;
    }
    co_await reloadInto(std::move(api), std::move(token), std::move(timeZone), dialog, list);
}

QCoro::Task<> addThenReload(QPointer<ScannerIntelligenceState> state, QString token, QString timeZone,
                            QPointer<QDialog> dialog, QPointer<AlertRuleList> list)
{
    if (!state)
        co_return;
    // Taken before the wait because the state may be gone by the time the add dialog closes.
    const ApiClient api = state->apiClient();
    const bool saved = co_await addAlertRuleDialog(*state, token);
    // Cancelling the add dialog changes nothing on the backend, so only a save loads the list
    // again.
    if (saved && stillShown(dialog))
        co_await reloadInto(api, std::move(token), std::move(timeZone), dialog, list);
}

QCoro::Task<> saveRule(ApiClient api, QString token, QByteArray json, QPointer<QDialog> dialog,
                       QPointer<QPushButton> save)
{
    std::exception_ptr failure;
    try {
        co_await createAlertRule(api, std::move(token), std::move(json));
    } catch (...) {
        failure = std::current_exception();
    }
    // Enabled again before the outcome is looked at, so that after a failure the user can press
    // Save once more with the form unchanged.
    if (save)
        save->setEnabled(true);
    if (failure) {
        reportAlertRuleFailure(failure);
        co_return;
    }
    // Accepting is what makes addAlertRuleDialog return true, which in turn starts the reload of
    // the list.
    if (stillShown(dialog))
        dialog->accept();
}

QCoro::Task<> showScannerAlertRules(QPointer<ScannerIntelligenceState> state, QPointer<QWidget> parent)
{
    // QCoro runs the body at once up to its first real wait, so the state passed by
    // openScannerAlertRules is still alive here. Without a token nothing opens.
    const std::optional<QString> token = tokenOf(*state);
    if (!token)
        co_return;
    const QString timeZone = state->session()->timezone();
    const ApiClient api = state->apiClient();
    std::exception_ptr failure;
    QList<QJsonObject> rules;
    try {
        rules = co_await fetchAlertRules(api, *token, timeZone);
    } catch (...) {
        failure = std::current_exception();
    }
    // The rules are loaded before any dialog is built, so a failed load shows a message and no
    // empty window.
    if (failure) {
        reportAlertRuleFailure(failure);
        co_return;
    }
    Navigator *navigator = Navigator::current();
    // The request took time: the state or parent may be destroyed, or the panel no longer shown.
    // The parent serves only as this sign of life; the navigator shows the dialog.
    if (!state || !state->shown() || !parent || !navigator)
        co_return;
    auto *list = new AlertRuleList();
    list->setRules(rules);
    QDialog *dialog = buildModalDialog({.key = kListKey,
                                        .title = alertRuleText::rulesTitle(),
                                        .body = list,
                                        .mainAction = alertRuleText::addRule(),
                                        .dismissAction = alertRuleText::close()});
    QPointer<QDialog> guard(dialog);
    QPointer<AlertRuleList> rows(list);
    // The main button has to leave the list open, because adding a rule puts a second dialog over
    // it.
    QPushButton *add = keepOpenOnMain(dialog, kListKey);
    // The dialog is the connection's context, so the handler goes when the dialog does. It
    // captures values and guarded pointers, which the started coroutine copies.
    QObject::connect(add, &QPushButton::clicked, dialog, [state, token = *token, timeZone, guard, rows] {
        QCoro::Task<> run = addThenReload(state, token, timeZone, guard, rows);
    });
    QObject::connect(list, &AlertRuleList::deleteRequested, dialog,
                     [api, token = *token, timeZone, guard, rows](qint64 id) {
                         QCoro::Task<> run = deleteThenReload(api, token, timeZone, id, guard, rows);
                     });
    co_await navigator->showDialog(dialog);
}
} // namespace

void openScannerAlertRules(ScannerIntelligenceState &state, QWidget *parent)
{
    // Runs on its own; the menu never waits for it.
    QCoro::Task<> run = showScannerAlertRules(QPointer(&state), QPointer(parent));
}

// Returns true only when a rule was stored. The state is read only before the wait at the end, so
// the reference need not hold while the dialog is open.
QCoro::Task<bool> addAlertRuleDialog(ScannerIntelligenceState &state, QString token)
{
    const QStringList symbols = alertRuleSymbols(state.fields());
    Navigator *navigator = Navigator::current();
    // A rule needs a coin, so without available symbols no dialog opens and the answer is false.
    if (symbols.isEmpty() || !navigator)
        co_return false;
    auto *form = new AlertRuleForm(defaultAlertRule(state.fields(), symbols), symbols,
                                   alertRuleTimeframes(state.fields()));
    auto *scroll = new QScrollArea();
    scroll->setObjectName(kAddKey + u"-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    // This must follow setWidget, which turns on the form's background fill. With both fills off,
    // the dialog's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    QDialog *dialog = buildModalDialog({.key = kAddKey,
                                        .title = alertRuleText::addTitle(),
                                        .body = scroll,
                                        .mainAction = alertRuleText::save(),
                                        .dismissAction = intelligenceText::cancel()});
    // A navigator 400 wide gives a minimum of 400; from 560 upwards it stays at 560.
    dialog->setMinimumWidth(std::min(kListWidth, navigator->width()));
    QPointer<QDialog> guard(dialog);
    QPushButton *save = keepOpenOnMain(dialog, kAddKey);
    // The form is captured as a plain pointer: it lives inside the dialog, which is also the
    // connection's context.
    QObject::connect(save, &QPushButton::clicked, dialog,
                     [api = state.apiClient(), token, guard, form, save = QPointer(save)] {
                         // One save at a time: a second press would store the rule twice.
                         save->setEnabled(false);
                         QCoro::Task<> run = saveRule(api, token, alertRuleJson(form->choice()), guard, save);
                     });
    const int code = co_await navigator->showDialog(dialog);
    co_return code == QDialog::Accepted;
}

AlertRuleList::AlertRuleList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(kListKey + u"-list"_s);
    setFixedWidth(kListWidth);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
}

// Replaces all rows; it may be called again and again on the same list.
void AlertRuleList::setRules(const QList<QJsonObject> &rules)
{
    m_rules = rules;
    // takeAt hands over the layout item but not its widget, so each is disposed of separately.
    // Hiding takes the old row off screen at once, though its deletion waits for the event loop.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (rules.isEmpty()) {
        auto *empty = new QLabel(alertRuleText::noRules(), this);
        empty->setObjectName(kListKey + u"-empty"_s);
        empty->setTextFormat(Qt::PlainText);
        empty->setProperty("role", u"muted"_s);
        m_rows->addWidget(empty);
        return;
    }
    // Drawn once for all rows, in the theme's colour at this moment.
    const QIcon icon = deleteOutlineIcon(appliedTheme().onSurfaceVariant);
    for (int index = 0; index < rules.size(); ++index) {
        const QJsonObject &rule = rules.at(index);
        auto *row = new QWidget(this);
        // Rows are numbered by position, so after a reload the same name can stand for another
        // rule.
        row->setObjectName(kListKey + u"-row-"_s + QString::number(index));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *title = new QLabel(alertRuleTitleLine(rule), row);
        title->setObjectName(row->objectName() + u"-title"_s);
        // Symbols and other values come from the backend, so plain text keeps any markup in them
        // from being rendered.
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto *detail = new QLabel(alertRuleDetailLine(rule), row);
        detail->setObjectName(row->objectName() + u"-detail"_s);
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        detail->setProperty("role", u"muted"_s);
        texts->addWidget(title);
        texts->addWidget(detail);
        // The texts take the spare width, which pushes the delete button to the right edge.
        line->addLayout(texts, 1);
        auto *remove = new EnterToolButton(row);
        remove->setObjectName(row->objectName() + u"-delete"_s);
        remove->setIcon(icon);
        remove->setIconSize(QSize(20, 20));
        remove->setToolTip(alertRuleText::deleteRule());
        // The button shows only an icon, so a screen reader needs this name.
        remove->setAccessibleName(alertRuleText::deleteRule());
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::StrongFocus);
        const qint64 id = alertRuleId(rule);
        // The id is captured by value, so the click names the rule itself and does not depend on
        // the row's position.
        connect(remove, &QToolButton::clicked, this, [this, id] { Q_EMIT deleteRequested(id); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        m_rows->addWidget(row);
    }
}

// The choice is the single source of truth: each control writes its part into it and calls show(),
// which sets every control from it. It starts as the values passed in.
AlertRuleForm::AlertRuleForm(AlertRuleChoice start, const QStringList &symbols, const QStringList &timeframes,
                             QWidget *parent)
    : QWidget(parent)
    , m_choice(std::move(start))
{
    setObjectName(kAddKey + u"-body"_s);
    // The layout has to exist before field() and slider() run, since both add to layout().
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QList<AlertRuleOption> coins;
    // A panel coin the answer does not list is still the one sent, so it is shown too.
    if (!symbols.contains(m_choice.symbol))
        coins.append({m_choice.symbol, m_choice.symbol});
    for (const QString &symbol : symbols)
        coins.append({symbol, symbol});
    // The entry without a value stands for any timeframe and comes first.
    QList<AlertRuleOption> frames{{std::nullopt, alertRuleText::anyTimeframe()}};
    for (const QString &timeframe : timeframes)
        frames.append({timeframe, timeframe});
    m_symbol = field(u"symbol"_s, intelligenceText::symbol(), coins);
    m_timeframe = field(u"timeframe"_s, intelligenceText::timeframe(), frames);
    m_condition = field(u"condition"_s, alertRuleText::condition(), alertConditionOptions());
    m_direction = field(u"direction"_s, intelligenceText::direction(), alertDirectionOptions());
    m_confidence = slider(u"confidence"_s, intelligenceText::minimumConfidence(), kConfidenceSteps, m_confidenceLine);
    m_cooldown = slider(u"cooldown"_s, alertRuleText::cooldown(), kCooldownSteps, m_cooldownLine);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so show() does
    // not set off these handlers again.
    connect(m_symbol, &QComboBox::activated, this, [this](int index) {
        m_choice.symbol = m_symbol->itemData(index).toString();
        show();
    });
    connect(m_timeframe, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_timeframe->itemData(index);
        // The null item data of the "any" entry turns back into no value, which alertRuleJson
        // writes as null.
        m_choice.timeframe = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
        show();
    });
    connect(m_condition, &QComboBox::activated, this, [this](int index) {
        m_choice.conditionType = m_condition->itemData(index).toString();
        show();
    });
    connect(m_direction, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_direction->itemData(index);
        m_choice.direction = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
        show();
    });
    connect(m_confidence, &QSlider::valueChanged, this, [this](int step) {
        // Step 14 gives a confidence of 70.
        m_choice.minConfidence = step * kConfidenceStep;
        show();
    });
    connect(m_cooldown, &QSlider::valueChanged, this, [this](int step) {
        // Step 5 gives 5 + 5 × 5 = 30 minutes.
        m_choice.cooldownMinutes = kCooldownMin + step * kCooldownStep;
        show();
    });
    column->addStretch(1);
    // Comes last because it touches all the controls made above.
    show();
}

QComboBox *AlertRuleForm::field(const QString &key, const QString &label, const QList<AlertRuleOption> &options)
{
    auto *caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("role", u"muted"_s);
    auto *box = new QComboBox(this);
    box->setObjectName(kAddKey + u'-' + key);
    box->setAccessibleName(label);
    // An option without a value gets null data, which show() and the handlers use to recognise
    // "any".
    for (const AlertRuleOption &option : options)
        box->addItem(option.label, option.value ? QVariant(*option.value) : QVariant());
    caption->setBuddy(box);
    layout()->addWidget(caption);
    layout()->addWidget(box);
    return box;
}

// Hands back the bar and, through the reference, the text line above it. The line stays empty
// until show() fills it. The bar counts steps, not units, so it cannot rest between two allowed
// values.
QSlider *AlertRuleForm::slider(const QString &key, const QString &label, int steps, QLabel *&line)
{
    line = new QLabel(this);
    line->setObjectName(kAddKey + u'-' + key + u"-label"_s);
    line->setTextFormat(Qt::PlainText);
    layout()->addWidget(line);
    auto *bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(kAddKey + u'-' + key);
    bar->setRange(0, steps);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setAccessibleName(label);
    layout()->addWidget(bar);
    return bar;
}

// Copies the choice into the controls. It hides QWidget::show, so calling it on a form does not
// make the form visible.
void AlertRuleForm::show()
{
    const auto select = [](QComboBox *box, const std::optional<QString> &value) {
        box->setCurrentIndex(box->findData(value ? QVariant(*value) : QVariant()));
    };
    select(m_symbol, m_choice.symbol);
    select(m_timeframe, m_choice.timeframe);
    select(m_condition, m_choice.conditionType);
    select(m_direction, m_choice.direction);
    // The text comes from the choice, not from the bar: a value of 72 would read 72 while the bar
    // stands at step 14.
    m_confidenceLine->setText(intelligenceText::minimumConfidence() + u": "_s
                              + QString::number(std::round(m_choice.minConfidence), 'f', 0));
    m_cooldownLine->setText(alertRuleText::cooldown() + u": "_s
                            + QString::number(std::round(m_choice.cooldownMinutes), 'f', 0) + u' '
                            + alertRuleText::minutes());
    // Without the blocker, setValue would fire valueChanged and write the stepped value back,
    // turning 72 into 70, and would enter show() again.
    const QSignalBlocker quietConfidence(m_confidence);
    m_confidence->setValue(std::clamp(int(std::lround(m_choice.minConfidence / kConfidenceStep)), 0, kConfidenceSteps));
    const QSignalBlocker quietCooldown(m_cooldown);
    // The reverse of the handler's sum: 30 minutes give (30 - 5) / 5 = step 5. Values outside the
    // range stop at the ends of the bar.
    m_cooldown->setValue(
        std::clamp(int(std::lround((m_choice.cooldownMinutes - kCooldownMin) / kCooldownStep)), 0, kCooldownSteps));
}

void AlertRuleForm::showEvent(QShowEvent *event)
{
    // exchange returns the old flag and sets it, so only the first show moves the focus; later
    // ones leave it where the user put it.
    QWidget::showEvent(event);
    // The keyboard starts at the first field.
    if (!std::exchange(m_focused, true))
        m_symbol->setFocus(Qt::OtherFocusReason);
}

} // namespace vantorel
