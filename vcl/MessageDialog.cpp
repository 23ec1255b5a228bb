// SPDX-License-Identifier: MIT
#include "vcl/MessageDialog.h"

namespace {
MessageDialog::Observer &observer()
{
    // Made at the first call, so an observer can be set even while other files' statics are
    // initialised.
    static MessageDialog::Observer instance;
    return instance;
}
} // namespace

QMessageBox::StandardButton MessageDialog::show(const Request &request)
{
    // An empty std::function tests false, and the box is shown.
    if (observer())
        return observer()(request);

    QMessageBox box(request.icon, request.caption, request.text, request.buttons);
    return QMessageBox::StandardButton(box.exec());
}

void MessageDialog::setObserver(Observer value)
{
    observer() = std::move(value);
}
