#include "import/svg/SvgDrawingParts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <optional>

namespace pw {

namespace {

const QString SvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
// librsvg draws what an XInclude brings in: such a document is drawn whole.
const QString XIncludeNamespace = QStringLiteral("http://www.w3.org/2001/XInclude");

// Children of the root that draw nothing by themselves.
bool drawsNothing(const QStringView name) {
    static const QSet<QString> names{
        QStringLiteral("defs"),       QStringLiteral("title"),          QStringLiteral("desc"),
        QStringLiteral("metadata"),   QStringLiteral("style"),          QStringLiteral("script"),
        QStringLiteral("symbol"),     QStringLiteral("clipPath"),       QStringLiteral("mask"),
        QStringLiteral("marker"),     QStringLiteral("pattern"),        QStringLiteral("filter"),
        QStringLiteral("linearGradient"), QStringLiteral("radialGradient")};
    return names.contains(name.toString());
}

// A filter input that is what the document has drawn beneath the element so far: drawn alone,
// a part would find only itself beneath.
bool readsWhatLiesBeneath(const QXmlStreamAttributes& attributes) {
    for (const QString input : {QStringLiteral("in"), QStringLiteral("in2")}) {
        const QStringView value = attributes.value(input);
        if (value == QLatin1String("BackgroundImage") || value == QLatin1String("BackgroundAlpha"))
            return true;
    }
    return false;
}

// Elements whose drawing becomes pixels that the PDF writer holds until its page ends.
bool makesPictures(const QStringView name) {
    return name == QLatin1String("filter") || name == QLatin1String("mask") ||
           name == QLatin1String("image");
}

// A property that makes an element draw its content as a group of its own, or blend it, with
// a value that does so; an unknown value counts as one that does.
bool groupsContent(const QString& property, const QString& value) {
    QString v = value.trimmed().toLower();
    v.remove(QRegularExpression(QStringLiteral("\\s*!\\s*important$")));
    const QString p = property.trimmed().toLower();
    if (p == QLatin1String("opacity")) {
        bool number = false;
        const double opacity = v.endsWith('%') ? v.chopped(1).toDouble(&number) / 100.0
                                               : v.toDouble(&number);
        return !number || opacity < 1.0;
    }
    if (p == QLatin1String("filter") || p == QLatin1String("mask") ||
        p == QLatin1String("clip-path"))
        return v != QLatin1String("none");
    if (p == QLatin1String("mix-blend-mode"))
        return v != QLatin1String("normal");
    if (p == QLatin1String("isolation"))
        return v != QLatin1String("auto");
    return false;
}

// Declarations "name: value; …" of a style attribute or a style sheet rule.
bool declarationsGroupContent(const QString& declarations) {
    for (const QString& declaration : declarations.split(';')) {
        const qsizetype colon = declaration.indexOf(':');
        if (colon > 0 && groupsContent(declaration.left(colon), declaration.mid(colon + 1)))
            return true;
    }
    return false;
}

struct Root {
    QString id;
    QStringList classes;
};

// A selector that matches the root only in its subject's compound, as the root has no parent
// and no siblings: a compound of a type other than svg, or with a class or id the root lacks,
// misses it. Anything more involved (functional pseudo-classes, escapes, namespaces) is taken
// to reach it.
bool mayReachRoot(const QString& selector, const Root& root) {
    const QString compound = selector.trimmed();
    if (compound.contains(QRegularExpression(QStringLiteral("[\\s>+~]"))))
        return false;
    if (compound.contains(QRegularExpression(QStringLiteral("[(\\\\|]"))))
        return true;
    static const QRegularExpression type(QStringLiteral("^[A-Za-z_][\\w-]*"));
    const QRegularExpressionMatch typed = type.match(compound);
    if (typed.hasMatch() && typed.captured() != QLatin1String("svg"))
        return false;
    static const QRegularExpression named(QStringLiteral("([.#])([\\w-]+)"));
    for (const QRegularExpressionMatch& name : named.globalMatch(compound)) {
        const bool isClass = name.captured(1) == QLatin1String(".");
        if (isClass ? !root.classes.contains(name.captured(2)) : name.captured(2) != root.id)
            return false;
    }
    return true;
}

// Whether a rule of the style sheet may group the root's content; nothing for a sheet that is
// not understood.
std::optional<bool> sheetGroupsRoot(QString sheet, const Root& root) {
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                    QRegularExpression::DotMatchesEverythingOption));
    if (sheet.contains('@'))
        return std::nullopt;
    for (const QString& rule : sheet.split('}')) {
        const qsizetype open = rule.indexOf('{');
        if (open < 0 || !declarationsGroupContent(rule.mid(open + 1)))
            continue;
        for (const QString& selector : rule.left(open).split(','))
            if (mayReachRoot(selector, root))
                return true;
    }
    return false;
}

// What the reading finds: the root's children that draw, every id and how often it occurs,
// whether something makes pictures and whether the root groups its content.
struct Survey {
    Root root;
    bool rootGroups = false;
    QStringList parts;
    bool partWithoutId = false;
    QHash<QString, int> ids;
    bool picturesMade = false;
    bool backgroundRead = false;
    QString styleSheets;
};

bool rootGroupsContent(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QString name = attribute.qualifiedName().toString();
        const QString value = attribute.value().toString();
        if (name == QLatin1String("style") ? declarationsGroupContent(value)
                                           : groupsContent(name, value))
            return true;
    }
    return false;
}

void surveyElement(const QXmlStreamReader& reader, int depth, Survey& survey) {
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString id = attributes.value(QStringLiteral("id")).toString();
    if (!id.isEmpty())
        ++survey.ids[id];
    const bool svg = reader.namespaceUri() == SvgNamespace;
    survey.picturesMade |= svg && makesPictures(reader.name());
    survey.backgroundRead |= svg && readsWhatLiesBeneath(attributes);
    if (depth == 0) {
        survey.root.id = id;
        survey.root.classes = attributes.value(QStringLiteral("class"))
                                  .toString()
                                  .split(QRegularExpression(QStringLiteral("\\s+")),
                                         Qt::SkipEmptyParts);
        survey.rootGroups = rootGroupsContent(attributes);
    } else if (depth == 1 && svg && !drawsNothing(reader.name())) {
        survey.partWithoutId |= id.isEmpty();
        survey.parts << id;
    }
}

// Nothing when the document is not one this reading understands.
std::optional<Survey> surveyed(const QByteArray& svg) {
    QXmlStreamReader reader(svg);
    Survey survey;
    int depth = 0;
    int styleDepth = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt;
        // A style sheet from elsewhere, which librsvg reads.
        case QXmlStreamReader::ProcessingInstruction:
            if (reader.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                return std::nullopt;
            break;
        case QXmlStreamReader::StartElement:
            if (depth == 0 && (reader.name() != QLatin1String("svg") ||
                               reader.namespaceUri() != SvgNamespace))
                return std::nullopt;
            if (reader.namespaceUri() == XIncludeNamespace)
                return std::nullopt;
            surveyElement(reader, depth, survey);
            if (styleDepth < 0 && reader.name() == QLatin1String("style") &&
                reader.namespaceUri() == SvgNamespace)
                styleDepth = depth;
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == styleDepth)
                styleDepth = -1;
            break;
        case QXmlStreamReader::Characters:
            if (styleDepth >= 0)
                survey.styleSheets += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return survey;
}

} // namespace

QStringList separatelyDrawnParts(const QByteArray& svg) {
    // Most drawings make no pictures: they are not read a second time to learn it.
    if (!svg.contains("filter") && !svg.contains("mask") && !svg.contains("image"))
        return {};
    const std::optional<Survey> survey = surveyed(svg);
    if (!survey || !survey->picturesMade || survey->rootGroups || survey->backgroundRead ||
        survey->partWithoutId ||
        survey->parts.size() < 2 || survey->parts.size() > MostParts)
        return {};
    for (const QString& part : survey->parts)
        if (survey->ids.value(part) != 1)
            return {};
    const std::optional<bool> sheetGroups = sheetGroupsRoot(survey->styleSheets, survey->root);
    if (!sheetGroups || *sheetGroups)
        return {};
    return survey->parts;
}

} // namespace pw
