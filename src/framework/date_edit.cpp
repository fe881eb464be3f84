/*
 * Converts between the edit's text and a day number: TryTextToDate reads the text, and the default
 * short date format writes it.
 */
#include "framework/date_edit.h"

#include "text/datetime.h"
#include "text/format_settings.h"

namespace cobranca::framework {

std::optional<double> TcxDateEdit::Date() const {
  double d = 0;
  if (!text::TryTextToDate(text(), d)) return std::nullopt;
  return d;
}

void TcxDateEdit::SetDate(double day_number) {
  SetText(text::FormatDateTime(text::DefaultFormatSettings().short_date_format, day_number));
}

}  // namespace cobranca::framework
