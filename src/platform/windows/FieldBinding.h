#pragma once

#include "platform/storage/Record.h"
#include "platform/values/Picture.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// One control of a form bound to one field of the record buffer: display()
// shows the field through the control's picture, take() reads what the user
// entered back into the field.
class FieldBinding
{
public:
    enum class Kind { Entry, DropList, CheckBox, SpinBox, Display, TextBox };

    // An entry: its length follows a text picture, a number picture lets
    // only digits, signs, points and grouping be typed.
    static FieldBinding entry(QLineEdit* control, FieldRef field, const Picture& picture);
    // A drop list of fixed choices: the field holds the chosen text.
    static FieldBinding dropList(QComboBox* control, FieldRef field);
    // A check box: the field holds `on` when ticked, `off` otherwise.
    static FieldBinding checkBox(QCheckBox* control, FieldRef field, qint64 on = 1, qint64 off = 0);
    // A check box over a text field: exactly `on` when ticked, `off` when not.
    static FieldBinding checkBox(QCheckBox* control, FieldRef field, const QString& on,
                                 const QString& off);
    static FieldBinding spinBox(QSpinBox* control, FieldRef field);
    // A read-only display through a picture.
    static FieldBinding display(QLabel* control, FieldRef field, const Picture& picture);
    static FieldBinding textBox(QPlainTextEdit* control, FieldRef field);

    Kind kind() const { return m_kind; }
    FieldRef field() const { return m_field; }
    QWidget* control() const { return m_control; }
    const Picture& picture() const { return m_picture; }

    void display(const Record& record) const;
    // Shows what the picture shows for a number too large for it (width()
    // '#'), in place of a value that the field cannot hold.
    void displayOverflow() const;
    // False, with the record unchanged and `problem` saying why, when what
    // the control holds is not a value of its picture or its field.
    bool take(Record& record, QString& problem) const;

    bool isEditable() const;
    void setReadOnly(bool readOnly) const;

private:
    FieldBinding(Kind kind, QWidget* control, FieldRef field, const Picture& picture);

    Kind m_kind;
    QPointer<QWidget> m_control;
    FieldRef m_field;
    Picture m_picture;
    qint64 m_on = 1;
    qint64 m_off = 0;
    QString m_onText;
    QString m_offText;
};
