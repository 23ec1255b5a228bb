// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Exception.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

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
    // The handler methods' parameter list, as in "(QObject*,int)": the
    // sender's and one for each of the event's arguments. Binding by name
    // checks it: the method must be found by it, and take the event's types.
    explicit Event(const char *parameters)
        : parameters(parameters)
    {
    }

    void bind(std::function<void(QObject *, Args...)> value)
    {
        handler = std::move(value);
        receiver = nullptr;
        receiverType = nullptr;
    }

    // Binds the method called name, taking this event's parameters, of the form
    // that holds control. A form without that method, or whose method takes
    // other types under the same names, is a fault in the window definition:
    // it is thrown as an Exception that names the method.
    void bindByName(QWidget *control, const QString &name)
    {
        QObject *form = control->window();
        const QMetaObject *type = form->metaObject();
        const QByteArray signature
            = QMetaObject::normalizedSignature((name.toUtf8() + parameters).constData());
        const int index = type->indexOfMethod(signature.constData());
        const auto fail = [&](const QString &why) {
            return Exception(QStringLiteral("%1 has no method %2 to handle an event of %3%4")
                                 .arg(QLatin1String(type->className()), QLatin1String(signature),
                                     control->objectName(), why));
        };
        if (index < 0)
            throw fail(QString());
        const QMetaMethod method = type->method(index);
        const QMetaType expected[]
            = {QMetaType::fromType<QObject *>(), QMetaType::fromType<Args>()...};
        for (int i = 0; i < method.parameterCount(); ++i) {
            if (method.parameterMetaType(i) != expected[i]) {
                throw fail(QStringLiteral(": its parameter %1 is %2 where the event passes %3")
                               .arg(i + 1)
                               .arg(QLatin1String(method.parameterMetaType(i).name()),
                                   QLatin1String(expected[i].name())));
            }
        }

        // Qt from 6.5 on checks each argument's type name against the name
        // the method was declared with ("TShiftState", not the "QFlags<...>"
        // its metatype is called), so the call names them as the method does.
        const QList<QByteArray> names = method.parameterTypes();
        handler = [method, names, form](QObject *sender, Args... args) {
            if (!invoke(method, form, names, std::index_sequence_for<Args...>(), sender, args...)) {
                throw Exception(QStringLiteral("%1::%2 could not be called")
                                    .arg(QLatin1String(form->metaObject()->className()),
                                        QLatin1String(method.methodSignature())));
            }
        };
        receiver = form;
        receiverType = type;
    }

    // A handler bound by name is bound while its form lives: once the form is
    // gone, or on its way out past its own class (its controls are destroyed
    // after it, and may raise events then), the event has no handler.
    bool isBound() const
    {
        return handler
            && (!receiverType || (receiver && receiver->metaObject()->inherits(receiverType)));
    }

    void operator()(QObject *sender, Args... args) const
    {
        if (isBound())
            dispatchEvent(sender, [&] { handler(sender, args...); });
    }

private:
    template<std::size_t... Index>
    static bool invoke(const QMetaMethod &method, QObject *receiver, const QList<QByteArray> &names,
        std::index_sequence<Index...>, QObject *sender, Args &...args)
    {
        return method.invoke(receiver, Qt::DirectConnection,
            QGenericArgument(names.at(0).constData(), &sender),
            QGenericArgument(names.at(Index + 1).constData(), &args)...);
    }

    const char *parameters;
    std::function<void(QObject *, Args...)> handler;
    QPointer<QObject> receiver;
    const QMetaObject *receiverType = nullptr;
};
