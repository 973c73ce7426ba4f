/*
 * Keeps arbitrary objects in a 1-based list and relays the events of held text boxes to that list.
 * Add wraps the object in an item that knows its parent; if the object is a shared text box, the
 * item subscribes to two of its events and passes them on with itself as the sender. Removal
 * clears the parent pointer, so an item still held elsewhere falls silent instead of calling a
 * list that may be gone.
 */
#include "common/object_items.h"

#include <algorithm>
#include <cctype>

namespace common {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    // The casts matter because tolower is undefined for negative char values. Names that differ
    // only in case rank as equal.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

CObjectItem::~CObjectItem() {
    detach();
}

void CObjectItem::detach() {
    if (textBox_) {
        textBox_->ValidateError.Disconnect(validateConnection_);
        textBox_->Changed.Disconnect(changedConnection_);
    }
    textBox_.reset();
}

void CObjectItem::Init(std::any object, CColObjectItems* parent) {
    // A second Init must first drop the old handlers, which capture this item and would keep
    // relaying the previous box.
    detach();
    object_ = std::move(object);
    parent_ = parent;
    if (const auto* box = std::any_cast<std::shared_ptr<CTextBox>>(&object_)) {
        textBox_ = *box;
        if (!textBox_) return;
        validateConnection_ = textBox_->ValidateError.Connect([this](bool& cancel, std::string& restore) {
            if (parent_) parent_->RaiseValidateError(*this, cancel, restore);
        });
        changedConnection_ = textBox_->Changed.Connect([this](bool& cancel) {
            if (parent_) parent_->RaiseChanged(*this, cancel);
        });
    }
}

FieldValue CObjectItem::GetProperty(const std::string& name, const FieldValue& defaultValue) const {
    auto it = properties_.find(name);
    return it != properties_.end() ? it->second : defaultValue;
}

CColObjectItems::~CColObjectItems() {
    Clear();
}

std::shared_ptr<CObjectItem> CColObjectItems::Add(std::any object) {
    auto item = std::make_shared<CObjectItem>();
    item->Init(std::move(object), this);
    items_.push_back(item);
    return item;
}

std::int32_t CColObjectItems::Remove(std::int32_t index) {
    // Valid indexes run from 1 to Count(); any other returns 9 and leaves the list unchanged.
    if (index < 1 || index > Count()) return 9;
    items_[index - 1]->parent_ = nullptr;
    items_.erase(items_.begin() + (index - 1));
    return 0;
}

std::shared_ptr<CObjectItem> CColObjectItems::Item(std::int32_t index) const {
    if (index < 1 || index > Count()) return nullptr;
    return items_[index - 1];
}

void CColObjectItems::Clear() {
    while (Count() > 0) Remove(1);
}

}  // namespace common
