#include "tabstrip_binding.h"

#include "qt_text.h"

#include <QTabBar>

#include <memory>

namespace platform::qt {

void BindTabBar(QTabBar* bar, TabStripModel& tabs) {
    auto guard = std::make_shared<bool>(false);
    auto show = [bar, &tabs, guard] {
        *guard = true;
        while (bar->count() > tabs.Count()) bar->removeTab(bar->count() - 1);
        for (int i = 1; i <= tabs.Count(); ++i) {
            if (i > bar->count())
                bar->addTab(FromCp1252(tabs.At(i)->caption));
            else
                bar->setTabText(i - 1, FromCp1252(tabs.At(i)->caption));
        }
        bar->setCurrentIndex(tabs.SelectedIndex() - 1);
        *guard = false;
    };
    int id = tabs.Subscribe([show](const TabChange&) { show(); });
    QObject::connect(bar, &QTabBar::currentChanged, bar, [bar, &tabs, guard](int i) {
        if (*guard) return;
        tabs.UserSelect(i + 1);
        if (tabs.SelectedIndex() != i + 1) {  // cancelled: back to the model's tab
            *guard = true;
            bar->setCurrentIndex(tabs.SelectedIndex() - 1);
            *guard = false;
        }
    });
    QObject::connect(bar, &QObject::destroyed, [&tabs, id] { tabs.Unsubscribe(id); });
    show();
}

}  // namespace platform::qt
