// How a report document draws its pictures: one that carries its drawing commands
// plays them back, its texts set as text; any other shows its image.
#pragma once

#include <QObject>
#include <QPicture>
#include <QSize>
#include <QString>
#include <QTextObjectInterface>

#include <map>
#include <string>
#include <utility>

namespace reports::ui {

class ReportPictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    // The drawing of the picture resource `name`, recorded over `size` pixels.
    void AddDrawing(const QString& name, const std::string& data, QSize size);
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    std::map<QString, std::pair<QPicture, QSize>> drawings_;
};

}  // namespace reports::ui
