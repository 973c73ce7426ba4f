// A keyed picture store, as the windows' image lists were: pictures by text key
// (case-sensitive). Grids and trees draw their cell and node pictures from one.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

#include <functional>
#include <string>

namespace platform::qt {

class ImageList {
public:
    void add(const std::string& key, const QPixmap& picture) {
        pictures_.insert(QString::fromStdString(key), picture);
    }
    bool contains(const std::string& key) const { return pictures_.contains(QString::fromStdString(key)); }
    // A null pixmap when the key is unknown.
    QPixmap picture(const std::string& key) const { return pictures_.value(QString::fromStdString(key)); }
    int count() const { return static_cast<int>(pictures_.size()); }
    // The key check a model uses to refuse unknown keys.
    std::function<bool(const std::string&)> keyCheck() const {
        return [this](const std::string& key) { return contains(key); };
    }

private:
    QHash<QString, QPixmap> pictures_;
};

}  // namespace platform::qt
