// A list of objects that a control keeps, each with its own keyed properties; the
// items of validated text boxes pass the boxes' events on to the list, so one handler
// serves every field (the gradient editor keeps one field per plate row this way).
#pragma once

#include "common/text_box.h"
#include "platform/event.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace common {

class CColObjectItems;

// Property keys match without regard to case.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CObjectItem {
public:
    CObjectItem() = default;
    ~CObjectItem();
    CObjectItem(const CObjectItem&) = delete;
    CObjectItem& operator=(const CObjectItem&) = delete;

    // Sets Object; a std::shared_ptr<CTextBox> also becomes CTextBox, whose
    // ValidateError and Changed then reach the parent's events.
    void Init(std::any object, CColObjectItems* parent);
    const std::any& Object() const { return object_; }
    CTextBox* TextBox() const { return textBox_.get(); }

    std::map<std::string, FieldValue, CaseInsensitiveLess>& Properties() { return properties_; }
    // The property, or `defaultValue` (Empty unless given) when there is none.
    FieldValue GetProperty(const std::string& name, const FieldValue& defaultValue = {}) const;

private:
    friend class CColObjectItems;
    void detach();

    std::any object_;
    std::shared_ptr<CTextBox> textBox_;
    int validateConnection_ = 0;
    int changedConnection_ = 0;
    std::map<std::string, FieldValue, CaseInsensitiveLess> properties_;
    CColObjectItems* parent_ = nullptr;  // not owned; cleared when the list lets go
};

class CColObjectItems {
public:
    CColObjectItems() = default;
    ~CColObjectItems();
    CColObjectItems(const CColObjectItems&) = delete;
    CColObjectItems& operator=(const CColObjectItems&) = delete;

    // A new item for `object`, appended.
    std::shared_ptr<CObjectItem> Add(std::any object);
    // Items count from 1. Remove answers 9 for a position outside the list; Item
    // answers none.
    std::int32_t Remove(std::int32_t index);
    std::shared_ptr<CObjectItem> Item(std::int32_t index) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Clear();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // The events of the items' text boxes, with the item they came from.
    platform::Event<CObjectItem&, bool&, std::string&> ValidateError;
    platform::Event<CObjectItem&, bool&> Changed;

    void RaiseValidateError(CObjectItem& item, bool& cancel, std::string& restoreText) {
        ValidateError.Raise(item, cancel, restoreText);
    }
    void RaiseChanged(CObjectItem& item, bool& cancel) { Changed.Raise(item, cancel); }

private:
    std::vector<std::shared_ptr<CObjectItem>> items_;
};

}  // namespace common
