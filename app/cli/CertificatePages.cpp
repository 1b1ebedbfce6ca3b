// razidoziv-certificate: draws the certificates of clearing that razidoziv-cli certificate
// gathered, as a PDF. It reads the certificate's JSON (the same object certificate --json
// prints) on standard input and writes the file named on its command line, whole or not at all.
// It is a program of its own so that razidoziv-cli itself stays with Qt Core: only this one
// loads Qt Gui, always on the offscreen platform, never a display.
//
//   razidoziv-certificate [--force] [--signed JSON SHA256 SIGNATURE SIGNER] FILE.pdf
//       < certificate.json
//
// An existing file is replaced only with --force. --signed puts on every page the line that
// names the signed JSON beside the PDF, its SHA-256, its signature's file and the signer, and
// how to check them.
// Exit status 0 when the file was written, 1 otherwise (the reason on standard error).
#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CertificateWords.h"
#include "ClearRecordClears.h"
#include "JsonWords.h"
#include "StagedFile.h"
#include "Texts.h"

namespace {

using razidoziv::cli::CertificateWords;
using razidoziv::cli::WithValue;

// Both forms of Q return plain text and escape nothing. Most words of the language tables go into
// the HTML as they are, so a < or & in a table would be read as markup. Where a sentence takes in
// text from the document, the caller escapes the finished sentence.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A field of the record as the page shows it: HTML-escaped, a control character shown as
// \n, \r or \xNN so that nothing of it is hidden.
QString Shown(const QString& field) {
    // Control characters are replaced first and the whole is escaped last, so the result can go
    // straight into a page. With the field "A&B" followed by the byte 0x1B, the loop gives A&B\x1b
    // and the escaping then gives A&amp;B\x1b.
    QString shown;
    for (const QChar c : field) {
        if (c == u'\n') {
            shown += QStringLiteral("\\n");
        } else if (c == u'\r') {
            shown += QStringLiteral("\\r");
        } else if (c == u'\t') {
            shown += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            // Width 2 with a zero as fill keeps two digits for small codes: 0x01 becomes \x01, not
            // \x1.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown.toHtmlEscaped();
}

// toString gives an empty string for null, for a key that is absent and for a value that is not a
// string, so each of these shows as the italic word for none. A number passed here would show as
// none too; convert it to a string first.
QString ShownOrNone(const QJsonValue& value, const CertificateWords& words) {
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("<i>%1</i>").arg(Q(words.none)) : Shown(text);
}

// The hex of a register in groups of two digits, so that a narrow column breaks it between
// bytes.
QString HexShown(const QString& hex) {
    QString shown;
    // Steps two digits at a time and puts the space before each pair but the first, so "4A6F20"
    // becomes "4A 6F 20" with no space at the end. With an odd number of digits, mid returns the
    // last one alone.
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        if (i > 0) shown += u' ';
        shown += hex.mid(i, 2);
    }
    return shown.toHtmlEscaped();
}

// Splits the milliseconds by integer arithmetic, so nothing is rounded. The remainder is padded to
// three digits: 5007 gives 5 and 7, shown as 5.007 and not 5.7.
QString Seconds(qint64 ms, const CertificateWords& words) {
    const QString seconds =
        QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return Q(WithValue(words.seconds, "S", seconds.toStdString()));
}

// name is the stem of two keys: "started" reads started_utc and started_local. The UTC key decides
// whether there is a time, and it must be present with null for "no time", because an absent key
// reads as undefined, for which isNull is false.
QString Time(const QJsonObject& clear, const QString& name, const CertificateWords& words) {
    const QJsonValue utc = clear[name + QStringLiteral("_utc")];
    if (utc.isNull()) return QStringLiteral("<i>%1</i>").arg(Q(words.none));
    QString shown = utc.toString();
    shown.replace(u'T', u' ');
    QString local = clear[name + QStringLiteral("_local")].toString();
    local.replace(u'T', u' ');
    // The last character of the UTC text, its Z, is cut off because the word for UTC follows:
    // "2026-12-15T22:30:01.123Z" shows as "2026-12-15 22:30:01.123" and that word. The local time
    // keeps its offset.
    return QStringLiteral("%1 %2<br>%3 (%4)")
        .arg(shown.toHtmlEscaped().chopped(1), Q(words.utc), local.toHtmlEscaped(), Q(words.local));
}

// The class names here are the ones the HTML built below uses, so rename them in both places.
// DrawPage hands this sheet to the page and to the footer alike. The rule for td also covers the
// cells of the signature table, which have no class.
constexpr char Style[] =
    "h1 { font-size: 18pt; margin-bottom: 4pt; }"
    "p.intro { font-size: 10pt; margin-bottom: 10pt; }"
    "td { font-size: 10pt; vertical-align: top; }"
    "td.label { color: #333333; }"
    "td.section { font-size: 10.5pt; font-weight: bold; background-color: #e3e3e3; }"
    "td.mono, span.mono { font-family: 'Liberation Mono', 'DejaVu Sans Mono', monospace; "
    "font-size: 9.5pt; color: #000000; }"
    "th { font-size: 9.5pt; text-align: left; background-color: #e3e3e3; }"
    "td.row { font-size: 9.5pt; }"
    "p.footer { font-size: 8pt; color: #555555; }";

// How many characters of the fixed-width face the value's column holds on one line.
constexpr qsizetype CodeInColumn = 56;

// Collects the HTML of one page in html_, in the order of the calls. Section, Field and Code add
// table rows, so they belong between BeginFields and EndFields. Values are inserted as markup,
// which lets a caller pass <br> or <b>, and so the caller must have escaped any text that came
// from the document.
class Page {
  public:
    void Title(const char* title) { html_ += QStringLiteral("<h1>%1</h1>").arg(Q(title)); }
    // kind is the class of the paragraph and picks its rule in Style. The text is taken as HTML.
    void Text(const QString& text, const char* kind) {
        html_ += QStringLiteral("<p class='%1'>%2</p>").arg(QLatin1String(kind), text);
    }
    void BeginFields() {
        html_ += QStringLiteral(
            "<table class='fields' width='100%' cellspacing='0' cellpadding='3' border='0'>");
    }
    void Section(const char* name) {
        html_ += QStringLiteral("<tr><td class='section' colspan='2'>%1</td></tr>").arg(Q(name));
    }
    void Field(const char* label, const QString& value) {
        // Label and value are filled in by one call of arg. With two chained calls, a value
        // holding "%2" would have it taken for a placeholder; in a single call it stays as it is.
        html_ += QStringLiteral("<tr><td class='label' width='31%'>%1</td><td>%2</td></tr>")
                     .arg(Q(label), value);
    }
    // A path, an id or hex digits, in a face of fixed width. One too long for the value's
    // column takes the whole width under its label, so that it is broken at the page's edge
    // alone: a break after a hyphen reads back as no hyphen at all.
    void Code(const char* label, const QString& value, qsizetype length) {
        // The length is passed separately because value is already escaped: one & is five
        // characters as &amp; but takes a single place on the page.
        if (length <= CodeInColumn) {
            html_ += QStringLiteral(
                         "<tr><td class='label' width='31%'>%1</td><td class='mono'>%2</td></tr>")
                         .arg(Q(label), value);
        } else {
            html_ += QStringLiteral(
                         "<tr><td class='label' colspan='2'>%1<br><span class='mono'>%2</span>"
                         "</td></tr>")
                         .arg(Q(label), value);
        }
    }
    void EndFields() { html_ += QStringLiteral("</table>"); }
    void Raw(const QString& html) { html_ += html; }

    const QString& html() const { return html_; }

  private:
    QString html_;
};

// page counts from 1 over the whole file, the summary's pages included. The sentence is escaped
// after its numbers are filled in, while the spaces and dots between the parts are markup of the
// pattern itself.
QString Footer(const QJsonObject& document, int page, int pages, const CertificateWords& words) {
    QString issued = document[QStringLiteral("issued_local")].toString();
    issued.replace(u'T', u' ');
    return QStringLiteral("%1 &nbsp;·&nbsp; %2 %3 &nbsp;·&nbsp; %4")
        .arg(Q(WithValue(WithValue(words.page, "N", std::to_string(page)), "M",
                         std::to_string(pages)))
                 .toHtmlEscaped(),
             Q(words.issued), issued.toHtmlEscaped(),
             document[QStringLiteral("issued_by")].toString().toHtmlEscaped());
}

QString SignatureTable(const CertificateWords& words) {
    const QString line = QStringLiteral("______________________");
    QString html =
        QStringLiteral("<table width='100%' cellspacing='0' cellpadding='6' border='0'>");
    for (const char* who : {words.clearedBy, words.checkedBy}) {
        // %5 stands three times in the pattern and arg replaces each of them, so the one rule is
        // drawn under the name, the signature and the date.
        html +=
            QStringLiteral(
                "<tr><td width='18%'><b>%1</b></td><td>%2<br>%5</td><td>%3<br>%5</td>"
                "<td>%4<br>%5</td></tr>")
                .arg(Q(who), Q(words.signName), Q(words.signSignature), Q(words.signDate), line);
    }
    return html + QStringLiteral("</table>");
}

// A value in the fixed-width face, or none.
void CodeField(Page& page, const char* label, const QJsonValue& value,
               const CertificateWords& words) {
    const QString text = value.toString();
    if (text.isEmpty()) {
        // An empty value goes through Field, so that the word for none appears in the normal face
        // and not as if it were a code read from the record.
        page.Field(label, ShownOrNone(value, words));
    } else {
        // The size is that of the raw text, before Shown lengthens it with entities, since Code
        // compares it with the column's width in characters.
        page.Code(label, Shown(text), text.size());
    }
}

QString CertificatePage(const QJsonObject& document, const QJsonObject& clear,
                        const CertificateWords& words) {
    Page page;
    const bool alone = razidoziv::cli::ClearRestsOnTheRecordAlone(clear);
    page.Title(words.title);
    page.Text(Q(alone ? words.introRecordAlone : words.intro), "intro");
    page.BeginFields();
    page.Section(words.sectionWho);
    page.Field(words.organisation, ShownOrNone(document[QStringLiteral("organisation")], words));
    page.Field(words.station, ShownOrNone(clear[QStringLiteral("station")], words));
    page.Field(words.operatorName, ShownOrNone(clear[QStringLiteral("operator")], words));
    page.Field(words.started, Time(clear, QStringLiteral("started"), words));
    page.Field(words.ended, Time(clear, QStringLiteral("ended"), words));
    const QJsonValue took = clear[QStringLiteral("duration_ms")];
    if (!took.isNull()) {
        page.Field(words.duration, Seconds(static_cast<qint64>(took.toDouble()), words));
    }
    page.Section(words.module);
    page.Field(words.maker, Shown(clear[QStringLiteral("maker")].toString()));
    page.Field(words.model, Shown(clear[QStringLiteral("model")].toString()));
    page.Field(words.serial, ShownOrNone(clear[QStringLiteral("serial")], words));
    page.Field(words.version, ShownOrNone(clear[QStringLiteral("version")], words));
    page.Section(words.sectionWhat);
    page.Field(words.cleared, Q(words.customerRegister));
    // Every space of the register shows, the field's padding too.
    page.Field(words.contentBefore,
               QStringLiteral("<span style='white-space: pre-wrap'>\u201C%1\u201D</span>")
                   .arg(Shown(clear[QStringLiteral("content_before")].toString())));
    // The page shows the register's bytes in upper case, as the record keeps them.
    const QString hex = clear[QStringLiteral("content_before_hex")].toString().toUpper();
    page.Code(words.contentBeforeHex, HexShown(hex), hex.size() / 2 * 3);
    page.Field(words.method, Q(words.methodOverwrite));
    page.Field(words.check, Q(razidoziv::cli::CertificateCheckWord(
                                clear[QStringLiteral("check")].toString().toStdString(), words)));
    page.Field(words.outcome,
               QStringLiteral("<b>%1</b>")
                   .arg(Q(razidoziv::cli::CertificateOutcomeWord(
                       clear[QStringLiteral("outcome")].toString().toStdString(), words))));
    page.Section(words.sectionTool);
    const std::string face = clear[QStringLiteral("face")].toString().toStdString();
    page.Field(words.tool,
               Q(WithValue(WithValue(words.toolClearedWith, "PROGRAM",
                                     clear[QStringLiteral("program")].toString().toStdString()),
                           "FACE", razidoziv::cli::CertificateFaceWord(face, words)))
                       .toHtmlEscaped() +
                   QStringLiteral("<br>") +
                   Q(WithValue(words.toolIssuedBy, "ISSUER",
                               document[QStringLiteral("issued_by")].toString().toStdString()))
                       .toHtmlEscaped());
    page.Field(words.port, ShownOrNone(clear[QStringLiteral("port")], words));
    CodeField(page, words.device, clear[QStringLiteral("device")], words);
    page.Field(words.lineSetting, ShownOrNone(clear[QStringLiteral("line_setting")], words));
    CodeField(page, words.adapterLink, clear[QStringLiteral("adapter_link")], words);
    CodeField(page, words.adapterUsb, clear[QStringLiteral("adapter_usb")], words);
    page.Field(words.adapterProduct, ShownOrNone(clear[QStringLiteral("adapter_product")], words));
    page.Field(words.adapterSerial, ShownOrNone(clear[QStringLiteral("adapter_serial")], words));
    page.Section(words.sectionEvidence);
    // A page is drawn only for a clear the journal witnessed, or where nothing could.
    if (alone) {
        page.Field(
            words.journal,
            QStringLiteral("<i>%1</i>").arg(Q(razidoziv::cli::WitnessWords(document, words))));
    } else {
        CodeField(page, words.journalCursor, clear[QStringLiteral("journal_cursor")], words);
        CodeField(page, words.journalBoot, clear[QStringLiteral("journal_boot_id")], words);
        CodeField(page, words.journalProgram, clear[QStringLiteral("journal_program")], words);
    }
    CodeField(page, words.clearId, clear[QStringLiteral("clear")], words);
    QStringList lines;
    for (const QJsonValue line : clear[QStringLiteral("line_numbers")].toArray()) {
        lines << QString::number(line.toInt());
    }
    CodeField(page, words.record,
              clear[QStringLiteral("file")].toString() + QStringLiteral(": ") +
                  lines.join(QStringLiteral(", ")),
              words);
    page.Section(words.signatures);
    page.EndFields();
    page.Raw(SignatureTable(words));
    return page.html();
}

// The summary's rows: one per clear found, then one per named module with none.
std::vector<QString> SummaryRows(const QJsonObject& document, const CertificateWords& words) {
    std::vector<QString> rows;
    int number = 0;
    for (const QJsonValue value : document[QStringLiteral("clears")].toArray()) {
        const QJsonObject clear = value.toObject();
        QString started = clear[QStringLiteral("started_utc")].toString();
        if (started.isEmpty()) started = clear[QStringLiteral("ended_utc")].toString();
        started.replace(u'T', u' ');
        const bool certified = clear[QStringLiteral("certificate")].toBool();
        QString certificate =
            certified ? Q(WithValue(words.summaryOnPage, "N",
                                    std::to_string(clear[QStringLiteral("page")].toInt())))
                            .toHtmlEscaped()
                      : QStringLiteral("<b>%1</b>").arg(Q(words.summaryNoCertificate));
        // Cleared, as the record says, but not as the journal does.
        if (!certified && razidoziv::cli::ClearedAsRecorded(clear)) {
            certificate +=
                QStringLiteral("<br>") + Shown(Q(razidoziv::cli::NotWitnessedWhy(clear, words)));
        }
        rows.push_back(
            QStringLiteral(
                "<tr><td class='row'>%1</td><td class='row'>%2</td><td class='row'>%3</td>"
                "<td class='row'>%4</td><td class='row'>%5</td><td class='row'>%6</td>"
                "<td class='row'>%7</td></tr>")
                .arg(++number)
                .arg(
                    Shown(clear[QStringLiteral("serial")].toString()), started.toHtmlEscaped(),
                    Shown(clear[QStringLiteral("station")].toString() + QStringLiteral(" / ") +
                          clear[QStringLiteral("operator")].toString()),
                    Q(razidoziv::cli::CertificateOutcomeWord(
                        clear[QStringLiteral("outcome")].toString().toStdString(), words)),
                    clear[QStringLiteral("outcome")].toString() ==
                            QString::fromLatin1(razidoziv::cli::WordOf(
                                razidoziv::cli::WordKind::Outcome,
                                razidoziv::OutcomeName(razidoziv::RecordClear::Outcome::NoOutcome)))
                        ? QString()
                        : Q(razidoziv::cli::CertificateCheckShortWord(
                              clear[QStringLiteral("check")].toString().toStdString(), words)),
                    certificate));
    }
    for (const QJsonValue value : document[QStringLiteral("serials")].toArray()) {
        const QJsonObject serial = value.toObject();
        if (serial[QStringLiteral("clears")].toInt() > 0) continue;
        rows.push_back(
            QStringLiteral("<tr><td></td><td colspan='6'><b>%1</b></td></tr>")
                .arg(Q(WithValue(words.summaryNoClear, "SERIAL",
                                 serial[QStringLiteral("serial")].toString().toStdString()))
                         .toHtmlEscaped()));
    }
    return rows;
}

QString SummaryPage(const QJsonObject& document, const std::vector<QString>& rows, std::size_t from,
                    std::size_t to, const CertificateWords& words) {
    Page page;
    page.Title(words.summaryTitle);
    page.BeginFields();
    page.Field(words.organisation, ShownOrNone(document[QStringLiteral("organisation")], words));
    QString issued = document[QStringLiteral("issued_utc")].toString();
    issued.replace(u'T', u' ');
    QString local = document[QStringLiteral("issued_local")].toString();
    local.replace(u'T', u' ');
    page.Field(words.issued, QStringLiteral("%1 %2<br>%3 (%4)")
                                 .arg(issued.chopped(1).toHtmlEscaped(), Q(words.utc),
                                      local.toHtmlEscaped(), Q(words.local)));
    page.Field(words.tool, Shown(document[QStringLiteral("issued_by")].toString()));
    page.Field(words.sectionEvidence,
               Q(razidoziv::cli::WitnessWords(document, words)).toHtmlEscaped());
    page.EndFields();
    page.Raw(QStringLiteral("<p></p><table width='100%' cellspacing='0' cellpadding='4' "
                            "border='0'><tr><th>%1</th><th>%2</th><th>%3</th><th>%4</th>"
                            "<th>%5</th><th>%6</th><th>%7</th></tr>")
                 .arg(Q(words.summaryNumber), Q(words.serial), Q(words.started),
                      Q(words.station) + QStringLiteral(" / ") + Q(words.operatorName),
                      Q(words.outcome), Q(words.check), Q(words.summaryCertificate)));
    for (std::size_t i = from; i < to && i < rows.size(); ++i) page.Raw(rows[i]);
    page.Raw(QStringLiteral("</table>"));
    return page.html();
}

QFont PageFont(const std::string& language) {
    QFont font;
    // Latin text in Liberation Sans where the language is English; Chinese in WenQuanYi Micro
    // Hei, which also has the Latin letters, so a Chinese page is of one face.
    if (language == "English") {
        font.setFamilies(
            {QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    } else {
        font.setFamilies(
            {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Liberation Sans")});
    }
    font.setPointSizeF(9);
    return font;
}

// Draws one page's HTML on the painter, shrunk to fit the page when it would not.
void DrawPage(QPainter& painter, QPdfWriter& writer, const QString& html, const QString& footer,
              const QFont& font) {
    // The viewport is the area inside the page margins, in dots of the writer's resolution. Text
    // widths and heights below are in the same unit.
    const QRect area = painter.viewport();
    QTextDocument document;
    // The layout must measure with the PDF's own resolution. Without this, point sizes would be
    // turned into screen dots and the text would come out tiny at 600 dots per inch.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    // Ids, paths and long codes may have no space to break at. This mode breaks them anywhere when
    // no word boundary fits, so they do not run past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // The style sheet has to be set before setHtml, because it is applied while the HTML is parsed
    // and does not change text already loaded.
    document.setDefaultStyleSheet(QString::fromLatin1(Style));
    document.setDocumentMargin(0);
    document.setHtml(html);
    QTextDocument foot;
    foot.documentLayout()->setPaintDevice(&writer);
    foot.setDefaultFont(font);
    foot.setDefaultStyleSheet(QString::fromLatin1(Style));
    foot.setDocumentMargin(0);
    foot.setHtml(QStringLiteral("<p class='footer'>%1</p>").arg(footer));
    foot.setTextWidth(area.width());
    // Keeps half a footer's height free between the text and the footer.
    const double room = area.height() - foot.size().height() * 1.5;
    double scale = 1.0;
    document.setTextWidth(area.width());
    while (document.size().height() > room && scale > 0.5) {
        scale -= 0.05;
        // The text is laid out wider by as much as the painter will shrink it, so it still fills
        // the page's width: at a scale of 0.8 an area 1000 wide is laid out at 1250, and 1250 *
        // 0.8 = 1000. The steps of 0.05 end at about half size.
        document.setTextWidth(area.width() / scale);
    }
    painter.save();
    painter.scale(scale, scale);
    document.drawContents(&painter);
    painter.restore();
    painter.save();
    painter.translate(0, area.height() - foot.size().height());
    foot.drawContents(&painter);
    painter.restore();
}

// The signed JSON beside the PDF, as --signed gives it: its file, SHA-256, signature, signer.
struct Signed {
    std::string json, sha256, signature, signer;
};

bool Write(const QJsonObject& document, const QString& path, bool replace,
           const std::optional<Signed>& signedJson, std::string& error) {
    const std::string language = document[QStringLiteral("language")].toString().toStdString();
    const int languageIndex = razidoziv::LanguageIndexOf(language);
    const CertificateWords& words = razidoziv::cli::CertificateWordsOf(languageIndex);

    std::vector<QString> pages;
    if (document[QStringLiteral("summary")].toBool()) {
        const std::vector<QString> rows = SummaryRows(document, words);
        const std::size_t per = razidoziv::cli::SummaryRowsPerPage;
        for (std::size_t from = 0; from == 0 || from < rows.size(); from += per) {
            pages.push_back(SummaryPage(document, rows, from, from + per, words));
        }
    }
    for (const QJsonValue value : document[QStringLiteral("clears")].toArray()) {
        const QJsonObject clear = value.toObject();
        if (clear[QStringLiteral("certificate")].toBool()) {
            pages.push_back(CertificatePage(document, clear, words));
        }
    }
    if (pages.empty()) {
        error = "no page to write";
        return false;
    }

    razidoziv::cli::StagedFile output(path, replace);
    QIODevice* file = output.Open(error);
    if (file == nullptr) return false;
    {
        QPdfWriter writer(file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 16, 18, 14), QPageLayout::Millimeter);
        writer.setTitle(Q(words.title));
        writer.setCreator(document[QStringLiteral("issued_by")].toString());
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "the PDF could not be started";
            output.Cancel();
            return false;
        }
        const QFont font = PageFont(language);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            QString footer =
                Footer(document, static_cast<int>(i) + 1, static_cast<int>(pages.size()), words);
            if (signedJson) {
                std::string line = WithValue(words.signedLine, "JSON", signedJson->json);
                line = WithValue(line, "SHA", signedJson->sha256);
                line = WithValue(line, "SIGNATURE", signedJson->signature);
                footer += QStringLiteral("<br>") +
                          Q(WithValue(line, "SIGNER", signedJson->signer)).toHtmlEscaped();
            }
            DrawPage(painter, writer, pages[i], footer, font);
        }
        painter.end();
    }
    return output.Commit(error);
}

// Qt's words about the environment (no runtime folder for a program without a session) are no
// concern of the operator's; the rest is passed on.
void Messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:"))) return;
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    bool replace = false;
    std::optional<Signed> signedJson;
    int at = 1;
    for (; at < argc - 1; ++at) {
        const std::string option = argv[at];
        if (option == "--force") {
            replace = true;
        } else if (option == "--signed" && at + 4 < argc - 1) {
            signedJson = Signed{argv[at + 1], argv[at + 2], argv[at + 3], argv[at + 4]};
            at += 4;
        } else {
            break;
        }
    }
    if (at != argc - 1) {
        std::fputs(
            "Usage: razidoziv-certificate [--force] [--signed JSON SHA256 SIGNATURE SIGNER] "
            "FILE.pdf < certificate.json\n",
            stderr);
        return 1;
    }
    const char* named = argv[argc - 1];
    const QString path = QString::fromLocal8Bit(named);
    // Never a display: the pages are drawn off screen whatever the environment says.
    int qtArgc = 3;
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
    qInstallMessageHandler(Messages);
    QGuiApplication app(qtArgc, qtArgv);

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("razidoziv-certificate: standard input cannot be read\n", stderr);
        return 1;
    }
    QJsonParseError parse{};
    const QJsonDocument json = QJsonDocument::fromJson(input.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !json.isObject()) {
        std::fprintf(stderr, "razidoziv-certificate: not a certificate's JSON (%s)\n",
                     parse.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::string error;
    if (!Write(json.object(), path, replace, signedJson, error)) {
        std::fprintf(stderr, "razidoziv-certificate: %s: %s\n", named, error.c_str());
        return 1;
    }
    return 0;
}
