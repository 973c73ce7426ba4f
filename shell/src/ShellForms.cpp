/*
 * Keeps the loaded windows in loading order, without nulls or duplicates, and the active child,
 * which SetActiveChild accepts only from that list. The pointers are not owned: nothing here
 * deletes a window.
 */
#include "ShellForms.h"

#include <algorithm>

namespace shell {

void FormsCollection::Add(LoadedForm* form) {
    if (form && !Contains(form)) forms_.push_back(form);
}

void FormsCollection::Remove(LoadedForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    // Otherwise ActiveChild would still hand out the removed window.
    if (active_ == form) active_ = nullptr;
}

bool FormsCollection::Contains(const LoadedForm* form) const {
    return std::find(forms_.begin(), forms_.end(), form) != forms_.end();
}

std::vector<LoadedForm*> FormsCollection::MdiChildren() const {
    std::vector<LoadedForm*> children;
    for (LoadedForm* form : forms_) {
        if (form->IsMdiChild()) children.push_back(form);
    }
    return children;
}

void FormsCollection::SetActiveChild(LoadedForm* form) {
    active_ = (form && Contains(form) && form->IsMdiChild()) ? form : nullptr;
}

}  // namespace shell
