/*
 * Builds a scroll area around one width-limited column, plus helpers that put a caption above a
 * field. Callers fill the page through columnLayout.
 */
#include "foundation/widgets/form_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/values/layout_scale.h"

using namespace Qt::StringLiterals;

namespace vantorel {

FormPage::FormPage(int maxColumnWidth, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"form_page"_s);
    setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which the column's sizing depends on.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(this);
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(0);
    m_column = new QWidget(content);
    m_column->setObjectName(u"form_column"_s);
    m_column->setMaximumWidth(maxColumnWidth);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The column takes all the width up to its maximum; only then do the two sides share the rest.
    outer->addStretch(0);
    // In a viewport 1000 wide, 952 remain inside the margins; a 560 column leaves 196 on each
    // side.
    outer->addWidget(m_column, 1);
    outer->addStretch(0);
    setWidget(content);
}

bool FormPage::isCompact() const
{
    // Measures the top-level window, not the page, so a narrow page in a large window is not
    // compact.
    const QWidget *screen = window();
    return isCompactLayout(QSizeF(screen ? screen->size() : size()));
}

QLabel *fieldCaption(QWidget *parent)
{
    auto *caption = new QLabel(parent);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("role", u"muted"_s);
    return caption;
}

QWidget *captionedField(QLabel *caption, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The box becomes the parent of both widgets and deletes them with itself.
    caption->setParent(box);
    field->setParent(box);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

} // namespace vantorel
