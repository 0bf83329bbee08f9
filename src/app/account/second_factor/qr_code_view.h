#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace vantorel {

// A QR code (libqrencode, version chosen automatically, error correction L): black square modules
// on white with a white margin. Draws nothing but the white square when the text cannot be encoded.
class QrCodeView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrCodeView)
public:
    static constexpr int kSide = 224;
    static constexpr int kMargin = 10;

    explicit QrCodeView(const QString &text, QWidget *parent = nullptr);

    // One pixel per module, black on white, without margin; a null image when encoding fails.
    static QImage moduleImage(const QString &text);

    const QImage &modules() const { return m_modules; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_modules;
};

} // namespace vantorel
