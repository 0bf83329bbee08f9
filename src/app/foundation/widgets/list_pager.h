#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QToolButton;

namespace vantorel {

// Whether a list of `total` entries shown `pageSize` a page needs its pager, and which way it
// can turn from `page`.
struct PagerState
{
    bool visible = false;
    bool previousEnabled = false;
    bool nextEnabled = false;
};
PagerState pagerState(int page, qint64 total, int pageSize);

// The pager under a console list of 50 entries a page: previous, "Page n", next, centred; shown
// only while the total is over one page. Its keys are key + "-previous", "-page" and "-next".
class ListPager final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListPager)
public:
    static constexpr int kPageSize = 50;

    ListPager(const QString &key, std::function<void()> onPrevious, std::function<void()> onNext,
              QWidget *parent = nullptr);

    void render(int page, qint64 total);
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *pageLabel() const { return m_page; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showPage();

    QToolButton *m_previous = nullptr;
    QLabel *m_page = nullptr;
    QToolButton *m_next = nullptr;
    int m_shownPage = 1;
};

} // namespace vantorel
