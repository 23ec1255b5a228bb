// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Exception.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// What becomes of an exception that an event handler lets escape: the
// application installs the handler that shows it. Until one is installed the
// exception ends the program, as any uncaught exception would.
using EventExceptionHandler = void (*)(QObject *Sender);
void setEventExceptionHandler(EventExceptionHandler handler);

// Runs an event handler at the border between Qt and the program: an exception
// the handler lets escape goes to the installed handler and no further.
void dispatchEvent(QObject *Sender, const std::function<void()> &handler) noexcept;

// An event of a control: the handler the control calls when the event happens,
// with the control as the sender. The window definition binds it by the name
// of a method of the form the control sits on; code may bind any callable.
// The handler is called directly through its meta-method, not by a signal: an
// exception it lets escape passes none of Qt's signal or event machinery on
// its way to the layer's border.
template<typename... Args>
class Event
{
public:
    // parameters: the handler methods' parameter list, as in "(QObject*,int)".
    explicit Event(const char *parameters)
        : parameters(parameters)
    {
    }

    void bind(std::function<void(QObject *, Args...)> value) { handler = std::move(value); }

    // Binds the method called name, taking this event's parameters, of the form
    // that holds control. A form without that method is a fault in the window
    // definition: it is thrown as an Exception that names the method.
    void bindByName(QWidget *control, const QString &name)
    {
        QObject *form = control->window();
        const QByteArray signature
            = QMetaObject::normalizedSignature((name.toUtf8() + parameters).constData());
        const int index = form->metaObject()->indexOfMethod(signature.constData());
        if (index < 0) {
            throw Exception(QStringLiteral("%1 has no method %2 to handle an event of %3")
                                .arg(QLatin1String(form->metaObject()->className()),
                                    QLatin1String(signature), control->objectName()));
        }
        const QMetaMethod method = form->metaObject()->method(index);
        const QPointer<QObject> receiver = form;
        handler = [method, receiver](QObject *sender, Args... args) {
            if (receiver) {
                method.invoke(receiver.data(), Qt::DirectConnection,
                    QGenericArgument("QObject*", &sender),
                    QGenericArgument(QMetaType::fromType<Args>().name(), &args)...);
            }
        };
    }

    bool isBound() const { return bool(handler); }

    void operator()(QObject *sender, Args... args) const
    {
        if (handler)
            dispatchEvent(sender, [&] { handler(sender, args...); });
    }

private:
    const char *parameters;
    std::function<void(QObject *, Args...)> handler;
};
