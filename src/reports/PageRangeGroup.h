#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;
class QSpinBox;

// The page choice of the print and save windows: all pages, marked or
// unmarked pages only (offered only while a page is marked), or a range
// whose From and To are enabled only while the range is chosen. `verb` is
// "Print" or "Save", the first word of the tips.
class PageRangeGroup : public QGroupBox
{
    Q_OBJECT
public:
    PageRangeGroup(const QString& title, const QString& verb, QWidget* parent = nullptr);

    // The choice (1 all, 2 marked, 3 unmarked, 4 range) and the range, with
    // From and To running from 1 to `pages`.
    void set(quint8 option, qint32 from, qint32 to, qint32 pages, bool anyMarked);
    quint8 option() const;
    qint32 from() const;
    qint32 to() const;

    QRadioButton* choice(quint8 option) const;
    QSpinBox* fromBox() const { return m_from; }
    QSpinBox* toBox() const { return m_to; }

private:
    void follow();

    QButtonGroup* m_options;
    QSpinBox* m_from;
    QSpinBox* m_to;
};
