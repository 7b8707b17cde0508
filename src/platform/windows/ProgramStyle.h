#pragma once

#include <QProxyStyle>

// The toolkit's drawing with the program's few differences in behaviour: a
// drop list opens below its control, as the program's users know it, and not
// over it, where the click that should close it again would land on an item
// and pick it.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ProgramStyle(const QString& base);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Makes it the application's style, over the style chosen so far.
    static void install();
};
