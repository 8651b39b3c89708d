#include "platform/report/ReportRenderer.h"

#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplateIO.h"
#include "platform/report/ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <deque>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace report {

namespace {

// Marca de [TotalPages#] até o fim da renderização.
constexpr char16_t kTotalPagesMark = u'\uE000';
const QString kPendingTotal = u"…"_s;

struct CItem {
    const ReportItem* item = nullptr;
    TextExpression text;
    bool constant = false;
    bool single = false;
    QString constText;
    QStringList constLines;
    const FontMetricsEntry* font = nullptr;
    ExprPtr imageExpr;
    QImage staticImage;
    // Último texto e suas linhas: valores repetidos de linha a linha dividem a
    // mesma memória (um relatório grande tem centenas de milhares de textos).
    QString lastText;
    QStringList lastLines;
};

struct CBand {
    const Band* band = nullptr;
    std::vector<CItem> items;
    int section = -1;                 // faixas de grupo e de dados
    int level = -1;                   // grupo (0 = o de fora)
    ExprPtr condition;
};

struct Section {
    int dataBand = -1;
    int datasetSlot = -1;
    std::vector<int> headers;         // por nível
    std::vector<int> footers;         // por nível; -1 sem rodapé
};

struct Job {
    int band = -1;
    int row = -1;
    int begin = -1, end = -1;         // linhas do grupo (escopo dos agregados); -1 = relatório
    int level = -1;
    int lineNo = 0;
};

struct AggCache {
    int slot = -2, begin = -2, end = -2;
    QVariant value;
};

struct Patch {
    int page;
    int prim;
    QStringList lines;                // com a marca
    bool single;                      // o texto era só [TotalPages#]
};

} // namespace

struct ReportRenderer::Impl : EvalEnv {
    ReportTemplate tpl;
    ReportInput input;
    QString dir;
    FontCache fonts;
    Dataset company;
    std::vector<const Dataset*> datasets;
    std::vector<int> curRow;
    std::vector<int> lastPlaced;      // última linha já na página, por conjunto
    std::vector<CBand> bands;
    qsizetype lastPagePrimitives = 0;
    std::vector<Section> sections;
    int titleBand = -1, pageHeaderBand = -1, columnHeaderBand = -1, summaryBand = -1, pageFooterBand = -1;
    std::vector<AggCache> aggCache;
    int aggregateCount = 0;
    QDateTime now;

    // Página
    PreparedReport result;
    Page page;
    bool pageOpen = false;
    double y = 0, contentTop = 0, limit = 0;
    QSizeF sheet;
    int pageNo = 0;
    std::vector<Patch> patches;
    bool done = false;
    int rowsDone = 0, rowsTotal = 0;

    // Sequência de faixas
    enum class Phase { Title, Sections, Summary, End } phase = Phase::Title;
    int sec = 0, row = 0;
    std::vector<int> gBegin, gEnd;
    std::deque<Job> pending;

    // Avaliação
    const Job* job = nullptr;

    Impl(ReportTemplate t, ReportInput in, QString d) : tpl(std::move(t)), input(std::move(in)), dir(std::move(d))
    {
        now = input.now.isValid() ? input.now : QDateTime::currentDateTime();
        company = companyDatasetShape();
        for (const Dataset& ds : input.datasets)
            datasets.push_back(&ds);
        if (!input.dataset(company.name()))
            datasets.push_back(&company);
        curRow.assign(datasets.size(), 0);
        lastPlaced.assign(datasets.size(), -1);
        compile();
        const QPageSize ps(tpl.page.paper);
        QSizeF s = ps.size(QPageSize::Millimeter);
        if (tpl.page.orientation == QPageLayout::Landscape)
            s.transpose();
        sheet = s;
        result.title = tpl.title;
        result.page = tpl.page;
        result.complete = false;
        for (const Section& sc : sections)
            rowsTotal += datasets[sc.datasetSlot]->rowCount();
    }

    int datasetSlot(const QString& name) const
    {
        for (size_t i = 0; i < datasets.size(); ++i)
            if (datasets[i]->name().compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    [[noreturn]] static void fail(const QString& text) { throw ReportError(text); }

    void bind(TextExpression& t, const QString& where)
    {
        for (auto& seg : t.segments)
            if (seg.expr)
                bindExpr(*seg.expr, where);
    }

    void bindExpr(Expr& e, const QString& where)
    {
        if (e.kind == Expr::Field) {
            e.datasetSlot = datasetSlot(e.dataset);
            if (e.datasetSlot < 0)
                fail(u"Conjunto de dados desconhecido no modelo de relatório: "_s + e.dataset + u" ("_s + where + u')');
            const Dataset* d = datasets[e.datasetSlot];
            e.fieldIndex = d->fieldIndex(e.name);
            if (e.fieldIndex < 0)
                fail(u"Campo desconhecido no modelo de relatório: "_s + e.dataset + u".\""_s + e.name + u"\" ("_s
                     + where + u')');
            e.fieldType = d->fields().at(e.fieldIndex).type;
        } else if (e.kind == Expr::Variable) {
            e.variableSlot = -1;
            for (int i = 0; i < input.variables.size(); ++i)
                if (input.variables[i].first.compare(e.name, Qt::CaseInsensitive) == 0) {
                    e.variableSlot = i;
                    break;
                }
            if (e.variableSlot < 0)
                fail(u"Variável desconhecida no modelo de relatório: "_s + e.name + u" ("_s + where + u')');
        } else if (e.kind == Expr::Aggregate) {
            e.aggregateId = aggregateCount++;
        }
        for (auto& a : e.args)
            bindExpr(*a, where);
    }

    TextExpression parse(const QString& text, const QString& where)
    {
        try {
            TextExpression t = parseTextExpression(text);
            bind(t, where);
            return t;
        } catch (const ExprError& e) {
            fail(u"Expressão inválida no modelo de relatório ("_s + where + u"): "_s + e.text());
        }
    }

    void compile()
    {
        int openSection = -1;
        std::vector<int> headers;
        for (int bi = 0; bi < tpl.bands.size(); ++bi) {
            const Band& b = tpl.bands[bi];
            CBand cb;
            cb.band = &b;
            const QString where = u"faixa "_s + (b.name.isEmpty() ? QString::number(bi + 1) : b.name);
            for (const ReportItem& it : b.items) {
                CItem ci;
                ci.item = &it;
                const QString w = it.name.isEmpty() ? where : where + u", item "_s + it.name;
                if (it.kind == ItemKind::Text) {
                    ci.text = parse(it.text, w);
                    ci.single = ci.text.isSingleExpression();
                    ci.font = &fonts.get(resolveFont(it.font, tpl.page.defaultFont));
                    if (ci.text.isConstant()) {
                        ci.constant = true;
                        for (const auto& s : ci.text.segments)
                            ci.constText += s.literal;
                        ci.constLines = layoutLines(ci.constText, *ci.font,
                                                    it.rectMm.width() - 2 * kTextPaddingMm, it.wordWrap);
                    }
                } else if (it.kind == ItemKind::Image) {
                    const QString src = it.imageSource.trimmed();
                    if (src.startsWith(u'[')) {
                        TextExpression t = parse(src, w);
                        if (!t.isSingleExpression())
                            fail(u"Imagem do modelo de relatório deve ser um só campo ("_s + w + u"): "_s + src);
                        ci.imageExpr = t.segments.first().expr;
                    } else {
                        const QString path = QDir(dir.isEmpty() ? u"."_s : dir).filePath(src);
                        if (!ci.staticImage.load(path))
                            fail(u"Imagem do modelo de relatório não encontrada: "_s + path);
                    }
                }
                cb.items.push_back(std::move(ci));
            }
            switch (b.kind) {
            case BandKind::ReportTitle: setOnce(titleBand, bi, where); break;
            case BandKind::PageHeader: setOnce(pageHeaderBand, bi, where); break;
            case BandKind::ColumnHeader: setOnce(columnHeaderBand, bi, where); break;
            case BandKind::Summary: setOnce(summaryBand, bi, where); break;
            case BandKind::PageFooter: setOnce(pageFooterBand, bi, where); break;
            case BandKind::GroupHeader: {
                openSection = -1;
                cb.level = int(headers.size());
                const QString cond = b.condition.trimmed();
                TextExpression t = parse(cond.startsWith(u'[') ? cond : u'[' + cond + u']', where);
                if (!t.isSingleExpression())
                    fail(u"Condição de grupo deve ser uma só expressão ("_s + where + u"): "_s + cond);
                cb.condition = t.segments.first().expr;
                headers.push_back(bi);
                break;
            }
            case BandKind::MasterData: {
                Section s;
                s.dataBand = bi;
                s.datasetSlot = datasetSlot(b.dataset);
                if (s.datasetSlot < 0)
                    fail(u"Conjunto de dados desconhecido no modelo de relatório: "_s + b.dataset + u" ("_s + where
                         + u')');
                s.headers = headers;
                s.footers.assign(headers.size(), -1);
                cb.section = int(sections.size());
                cb.level = int(headers.size()) - 1;
                for (int h : headers)
                    bands[h].section = cb.section;
                headers.clear();
                sections.push_back(std::move(s));
                openSection = cb.section;
                break;
            }
            case BandKind::GroupFooter: {
                if (openSection < 0)
                    fail(u"Rodapé de grupo fora de lugar no modelo de relatório ("_s + where
                         + u"): vem logo depois da faixa de dados ou de outro rodapé"_s);
                Section& s = sections[openSection];
                int level = int(s.headers.size()) - 1;
                while (level >= 0 && s.footers[level] >= 0)
                    --level;
                if (level < 0)
                    fail(u"Rodapé de grupo sem cabeçalho no modelo de relatório ("_s + where + u')');
                s.footers[level] = bi;
                cb.section = openSection;
                cb.level = level;
                break;
            }
            }
            if (b.kind != BandKind::MasterData && b.kind != BandKind::GroupFooter && b.kind != BandKind::GroupHeader)
                openSection = -1;
            bands.push_back(std::move(cb));
        }
        if (!headers.empty())
            fail(u"Cabeçalho de grupo sem faixa de dados no modelo de relatório"_s);
        aggCache.assign(aggregateCount, AggCache{});
    }

    void setOnce(int& slot, int bi, const QString& where)
    {
        if (slot >= 0)
            fail(u"Faixa repetida no modelo de relatório ("_s + where + u"): só pode haver uma deste tipo"_s);
        slot = bi;
    }

    // ---- avaliação ----

    QVariant field(const Expr& e) override
    {
        const Dataset* d = datasets[e.datasetSlot];
        const int r = curRow[e.datasetSlot];
        if (r < 0 || r >= d->rowCount())
            return {};
        return d->value(r, e.fieldIndex);
    }

    QVariant variable(const Expr& e) override { return input.variables[e.variableSlot].second; }

    QVariant special(const Expr& e) override
    {
        switch (SpecialVar(e.op)) {
        case SpecialVar::Page: return qint64(pageNo);
        case SpecialVar::TotalPages: return QString(QChar(kTotalPagesMark));
        case SpecialVar::Line: return qint64(job ? job->lineNo : 0);
        case SpecialVar::Date: return now.date();
        case SpecialVar::Time: return now.time();
        }
        return {};
    }

    static int firstFieldSlot(const Expr& e)
    {
        int slot = -1;
        forEachNode(e, [&](const Expr& n) {
            if (slot < 0 && n.kind == Expr::Field)
                slot = n.datasetSlot;
        });
        return slot;
    }

    int sectionOfSlot(int slot) const
    {
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i].datasetSlot == slot)
                return int(i);
        return -1;
    }

    QVariant aggregate(const Expr& e) override
    {
        // Escopo: o grupo da faixa (cabeçalho, dados, rodapé) ou o relatório.
        int slot = -1, begin = 0, end = 0;
        const CBand* cb = job ? &bands[job->band] : nullptr;
        const int argSlot = e.args.isEmpty() ? -1 : firstFieldSlot(*e.args.first());
        if (cb && cb->section >= 0 && job->begin >= 0
            && (argSlot < 0 || argSlot == sections[cb->section].datasetSlot)) {
            slot = sections[cb->section].datasetSlot;
            begin = job->begin;
            end = job->end;
        } else {
            slot = argSlot;
            if (slot < 0 || sectionOfSlot(slot) < 0) {
                if (cb && cb->section >= 0)
                    slot = sections[cb->section].datasetSlot;
                else if (!sections.empty() && slot < 0)
                    slot = sections.front().datasetSlot;
            }
            if (slot < 0)
                return {};
            begin = 0;
            end = datasets[slot]->rowCount();
        }
        AggCache& c = aggCache[e.aggregateId];
        if (c.slot == slot && c.begin == begin && c.end == end)
            return c.value;
        c.slot = slot;
        c.begin = begin;
        c.end = end;
        c.value = computeAggregate(e, slot, begin, end);
        return c.value;
    }

    QVariant computeAggregate(const Expr& e, int slot, int begin, int end)
    {
        const auto fn = AggregateFn(e.op);
        const int saved = curRow[slot];
        const Job* savedJob = job;
        QVariant acc;
        qint64 count = 0;
        FieldType hint = FieldType::Integer;
        if (!e.args.isEmpty() && e.args.first()->kind == Expr::Field)
            hint = e.args.first()->fieldType;
        try {
            for (int r = begin; r < end; ++r) {
                if (e.args.isEmpty()) {
                    ++count;
                    continue;
                }
                curRow[slot] = r;
                const QVariant v = evaluate(*e.args.first(), *this);
                if (!v.isValid())
                    continue;
                ++count;
                switch (fn) {
                case AggregateFn::Sum:
                case AggregateFn::Avg:
                    if (!isNumeric(v))
                        throw ExprError(e.name + u" de valor que não é número"_s);
                    acc = acc.isValid() ? addValues(acc, v) : v;
                    break;
                case AggregateFn::Min:
                    if (!acc.isValid() || compareValues(v, acc) < 0)
                        acc = v;
                    break;
                case AggregateFn::Max:
                    if (!acc.isValid() || compareValues(v, acc) > 0)
                        acc = v;
                    break;
                case AggregateFn::Count:
                    break;
                }
            }
        } catch (...) {
            curRow[slot] = saved;
            job = savedJob;
            throw;
        }
        curRow[slot] = saved;
        job = savedJob;
        switch (fn) {
        case AggregateFn::Count:
            return count;
        case AggregateFn::Sum:
            if (acc.isValid())
                return acc;
            if (hint == FieldType::Money)
                return QVariant::fromValue(Money());
            if (hint == FieldType::Float)
                return 0.0;
            return qint64(0);
        case AggregateFn::Avg:
            if (count == 0)
                return {};
            if (acc.metaType().id() == qMetaTypeId<Money>())
                return QVariant::fromValue(Money::fromRaw(qint64(std::llround(double(acc.value<Money>().raw()) / count))));
            return acc.toDouble() / double(count);
        default:
            return acc;
        }
    }

    // ---- sequência de faixas ----

    QVariant groupKey(int level, int r)
    {
        const Section& s = sections[sec];
        const int saved = curRow[s.datasetSlot];
        curRow[s.datasetSlot] = r;
        const Job* savedJob = job;
        job = nullptr;
        QVariant v = evaluate(*bands[s.headers[level]].condition, *this);
        job = savedJob;
        curRow[s.datasetSlot] = saved;
        return v;
    }

    bool sameKey(const QVariant& a, const QVariant& b)
    {
        if (a.isValid() != b.isValid())
            return false;
        return compareValues(a, b) == 0 && a.metaType() == b.metaType();
    }

    int groupEndFrom(int level, int start, int limitRow)
    {
        const QVariant key = groupKey(level, start);
        int end = start + 1;
        while (end < limitRow && sameKey(groupKey(level, end), key))
            ++end;
        return end;
    }

    Job makeJob(int band, int r, int level)
    {
        Job j;
        j.band = band;
        j.row = r;
        j.level = level;
        if (level >= 0) {
            j.begin = gBegin[level];
            j.end = gEnd[level];
        }
        return j;
    }

    bool nextJob(Job& out)
    {
        while (pending.empty()) {
            switch (phase) {
            case Phase::Title:
                // O título vai junto com a primeira página (startPage).
                phase = Phase::Sections;
                sec = 0;
                row = 0;
                break;
            case Phase::Sections: {
                if (sec >= int(sections.size())) {
                    phase = Phase::Summary;
                    break;
                }
                const Section& s = sections[sec];
                const int n = datasets[s.datasetSlot]->rowCount();
                const int levels = int(s.headers.size());
                if (row == 0) {
                    gBegin.assign(levels, 0);
                    gEnd.assign(levels, 0);
                }
                if (row >= n) {
                    if (n > 0)
                        for (int l = levels - 1; l >= 0; --l)
                            if (s.footers[l] >= 0)
                                pending.push_back(makeJob(s.footers[l], n - 1, l));
                    ++sec;
                    row = 0;
                    break;
                }
                int firstNew = -1;
                if (row == 0) {
                    firstNew = levels > 0 ? 0 : -1;
                } else {
                    for (int l = 0; l < levels; ++l)
                        if (row >= gEnd[l]) {
                            firstNew = l;
                            break;
                        }
                }
                if (firstNew >= 0) {
                    if (row > 0)
                        for (int l = levels - 1; l >= firstNew; --l)
                            if (s.footers[l] >= 0)
                                pending.push_back(makeJob(s.footers[l], row - 1, l));
                    for (int l = firstNew; l < levels; ++l) {
                        gBegin[l] = row;
                        gEnd[l] = groupEndFrom(l, row, l > 0 ? gEnd[l - 1] : n);
                        pending.push_back(makeJob(s.headers[l], row, l));
                    }
                }
                Job d = makeJob(s.dataBand, row, levels - 1);
                d.lineNo = row - (levels > 0 ? gBegin[levels - 1] : 0) + 1;
                pending.push_back(d);
                ++row;
                break;
            }
            case Phase::Summary:
                phase = Phase::End;
                if (summaryBand >= 0)
                    pending.push_back(makeJob(summaryBand, -1, -1));
                break;
            case Phase::End:
                return false;
            }
        }
        out = pending.front();
        pending.pop_front();
        return true;
    }

    // ---- faixas em primitivas ----

    void setRowFor(const Job& j)
    {
        const CBand& cb = bands[j.band];
        if (cb.section >= 0 && j.row >= 0)
            curRow[sections[cb.section].datasetSlot] = j.row;
    }

    // Monta as primitivas da faixa com y relativo à faixa; devolve a altura.
    double buildBand(const Job& j, std::vector<Primitive>& out, bool* hasTotal)
    {
        const CBand& cb = bands[j.band];
        const double designH = cb.band->heightMm;
        double h = designH;
        const size_t first = out.size();
        job = &j;
        for (CItem& ci : bands[j.band].items) {
            const ReportItem& it = *ci.item;
            Primitive p;
            p.rectMm = it.rectMm;
            switch (it.kind) {
            case ItemKind::Text: {
                p.kind = PrimitiveKind::Text;
                p.font = ci.font->spec;
                p.textColor = it.textColor;
                p.align = it.align;
                p.frame = it.frame;
                p.fill = it.fill;
                p.format = it.format;
                if (ci.constant) {
                    p.lines = ci.constLines;
                } else {
                    QString s;
                    for (const auto& seg : std::as_const(ci.text.segments)) {
                        if (!seg.expr) {
                            s += seg.literal;
                            continue;
                        }
                        QVariant v;
                        try {
                            v = evaluate(*seg.expr, *this);
                        } catch (const ExprError& e) {
                            job = nullptr;
                            fail(u"Erro na expressão do modelo de relatório (faixa "_s
                                 + (cb.band->name.isEmpty() ? QString::number(j.band + 1) : cb.band->name)
                                 + (it.name.isEmpty() ? QString() : u", item "_s + it.name) + u"): "_s + e.text());
                        }
                        if (ci.single) {
                            p.value = v;
                            s = formatValue(v, it.format);   // texto do próprio valor, sem cópia
                        } else {
                            s += formatValue(v, it.format);
                        }
                    }
                    const double w = it.rectMm.width() - 2 * kTextPaddingMm;
                    if (s.contains(QChar(kTotalPagesMark))) {
                        *hasTotal = true;
                        p.lines = layoutLines(s, *ci.font, w, it.wordWrap);
                    } else if (s == ci.lastText && !ci.lastLines.isEmpty()) {
                        p.lines = ci.lastLines;
                    } else {
                        if (!it.wordWrap && !s.contains(u'\n') && !s.contains(u'\r'))
                            p.lines = QStringList{s};
                        else
                            p.lines = layoutLines(s, *ci.font, w, it.wordWrap);
                        ci.lastText = s;
                        ci.lastLines = p.lines;
                    }
                }
                if (it.stretch) {
                    const double need = p.lines.size() * ci.font->lineHeightMm;
                    if (need > p.rectMm.height())
                        p.rectMm.setHeight(need);
                    h = std::max(h, p.rectMm.bottom());
                }
                break;
            }
            case ItemKind::Line:
                p.kind = PrimitiveKind::Line;
                p.lineWidthMm = it.lineWidthMm;
                p.lineColor = it.lineColor;
                break;
            case ItemKind::Rect:
                p.kind = PrimitiveKind::Rect;
                p.lineWidthMm = it.lineWidthMm;
                p.lineColor = it.lineColor;
                p.fill = it.fill;
                break;
            case ItemKind::Image: {
                p.kind = PrimitiveKind::Image;
                p.keepAspect = it.keepAspect;
                p.frame = it.frame;
                if (ci.imageExpr) {
                    const QVariant v = evaluate(*ci.imageExpr, *this);
                    const QByteArray bytes = v.toByteArray();
                    p.value = v;
                    if (bytes.isEmpty() || !p.image.loadFromData(bytes))
                        p.image = QImage();
                } else {
                    p.image = ci.staticImage;
                }
                if (p.image.isNull() && !p.frame.any())
                    continue;
                break;
            }
            }
            out.push_back(std::move(p));
        }
        job = nullptr;
        // Itens que iam até o fim da faixa acompanham a faixa que cresceu.
        if (h > designH + 1e-9)
            for (size_t i = first; i < out.size(); ++i) {
                Primitive& p = out[i];
                const bool stretchedText = p.kind == PrimitiveKind::Text && p.rectMm.bottom() > designH + 1e-9;
                if (!stretchedText && std::abs(p.rectMm.bottom() - designH) < 0.01 && p.rectMm.height() > 0)
                    p.rectMm.setBottom(h);
            }
        return h;
    }

    void placeBuilt(const Job& j, std::vector<Primitive>& prims, double h, bool hasTotal, double available)
    {
        const CBand& cb = bands[j.band];
        BandInstance bi;
        bi.kind = cb.band->kind;
        bi.bandName = cb.band->name;
        if (cb.band->kind == BandKind::MasterData) {
            bi.dataset = datasets[sections[cb.section].datasetSlot]->name();
            bi.row = j.row;
        } else if (j.row >= 0 && cb.section >= 0) {
            bi.row = j.row;
        }
        const bool clip = h > available + 1e-9;
        if (clip)
            h = std::max(0.0, available);
        bi.topMm = y;
        bi.heightMm = h;
        const int bandIndex = int(page.bands.size());
        page.bands.append(bi);
        const double left = tpl.page.marginsMm.left();
        for (Primitive& p : prims) {
            if (clip) {
                if (p.rectMm.top() >= h)
                    continue;
                if (p.kind == PrimitiveKind::Text && p.rectMm.bottom() > h) {
                    const FontMetricsEntry& fm = fonts.get(p.font);
                    const int fit = std::max(1, int((h - p.rectMm.top()) / fm.lineHeightMm));
                    if (p.lines.size() > fit)
                        p.lines = p.lines.mid(0, fit);
                }
                if (p.kind != PrimitiveKind::Line && p.rectMm.bottom() > h)
                    p.rectMm.setBottom(h);
                if (p.kind == PrimitiveKind::Line) {
                    p.rectMm.setTop(std::min(p.rectMm.top(), h));
                    p.rectMm.setBottom(std::min(p.rectMm.bottom(), h));
                }
            }
            p.rectMm.translate(left, y);
            p.band = bandIndex;
            if (hasTotal && p.kind == PrimitiveKind::Text) {
                bool marked = false;
                for (const QString& l : std::as_const(p.lines))
                    marked = marked || l.contains(QChar(kTotalPagesMark));
                if (marked) {
                    const bool single = p.value.metaType().id() == QMetaType::QString
                                        && p.value.toString() == QString(QChar(kTotalPagesMark));
                    patches.push_back({int(result.pages.size()), int(page.primitives.size()), p.lines, single});
                    p.lines.replaceInStrings(QString(QChar(kTotalPagesMark)), kPendingTotal);
                    if (single)
                        p.value = QVariant();
                }
            }
            page.primitives.append(std::move(p));
        }
        if (cb.band->kind == BandKind::GroupHeader) {
            OutlineEntry o;
            o.page = int(result.pages.size());
            o.yMm = y;
            o.level = cb.level + 1;
            const int saved = curRow[sections[cb.section].datasetSlot];
            o.title = formatValue(groupKeyAt(j));
            curRow[sections[cb.section].datasetSlot] = saved;
            result.outline.append(o);
        }
        y += h;
    }

    QVariant groupKeyAt(const Job& j)
    {
        const CBand& cb = bands[j.band];
        curRow[sections[cb.section].datasetSlot] = j.row;
        return evaluate(*cb.condition, *this);
    }

    void placeFixed(int band)
    {
        if (band < 0)
            return;
        Job j = makeJob(band, -1, -1);
        std::vector<Primitive> prims;
        bool total = false;
        const double h = buildBand(j, prims, &total);
        placeBuilt(j, prims, h, total, limit - y);
    }

    void startPage()
    {
        page = Page{};
        page.sizeMm = sheet;
        page.marginsMm = tpl.page.marginsMm;
        page.primitives.reserve(lastPagePrimitives + 32);
        pageOpen = true;
        ++pageNo;
        y = tpl.page.marginsMm.top();
        const double footerH = pageFooterBand >= 0 ? tpl.bands[pageFooterBand].heightMm : 0;
        limit = sheet.height() - tpl.page.marginsMm.bottom() - footerH;
        OutlineEntry o;
        o.title = u"Página "_s + QString::number(pageNo);
        o.page = int(result.pages.size());
        o.level = 0;
        result.outline.append(o);
        if (pageNo == 1)
            placeFixed(titleBand);
        placeFixed(pageHeaderBand);
        placeFixed(columnHeaderBand);
        contentTop = y;
    }

    void finishPage()
    {
        if (!pageOpen)
            return;
        if (pageFooterBand >= 0) {
            y = limit;
            const double bottom = sheet.height() - tpl.page.marginsMm.bottom();
            Job j = makeJob(pageFooterBand, -1, -1);
            std::vector<Primitive> prims;
            bool total = false;
            const double h = buildBand(j, prims, &total);
            placeBuilt(j, prims, h, total, std::max(bottom - y, h));
        }
        lastPagePrimitives = page.primitives.size();
        if (page.primitives.capacity() > page.primitives.size() + 16)
            page.primitives.squeeze();
        page.bands.squeeze();
        result.pages.append(std::move(page));
        page = Page{};
        pageOpen = false;
    }

    bool pageFresh() const { return y <= contentTop + 1e-9; }

    // Altura do grupo inteiro (cabeçalho, linhas, rodapé), parando ao passar de `cap`.
    double groupHeight(const Job& header, double cap)
    {
        const CBand& hb = bands[header.band];
        const Section& s = sections[hb.section];
        std::vector<Primitive> scratch;
        bool total = false;
        double sum = buildBand(header, scratch, &total);
        const int savedRow = curRow[s.datasetSlot];
        for (int r = header.begin; r < header.end && sum <= cap; ++r) {
            scratch.clear();
            Job d = makeJob(s.dataBand, r, int(s.headers.size()) - 1);
            curRow[s.datasetSlot] = r;
            sum += buildBand(d, scratch, &total);
        }
        if (s.footers[hb.level] >= 0 && sum <= cap) {
            scratch.clear();
            Job f = header;
            f.band = s.footers[hb.level];
            f.row = header.end - 1;
            curRow[s.datasetSlot] = f.row;
            sum += buildBand(f, scratch, &total);
        }
        curRow[s.datasetSlot] = savedRow;
        return sum;
    }

    void place(const Job& j)
    {
        setRowFor(j);
        const CBand& cb = bands[j.band];
        if (cb.band->kind == BandKind::GroupHeader && cb.band->keepTogether
            && (!pageFresh() || y > contentTopFresh() + 1e-9)) {
            const double freshSpace = limitFresh() - contentTopFresh();
            const double need = groupHeight(j, freshSpace);
            setRowFor(j);
            if (need > limit - y + 1e-9 && need <= freshSpace + 1e-9) {
                breakPage();
                setRowFor(j);
            }
        }
        std::vector<Primitive> prims;
        bool total = false;
        double h = buildBand(j, prims, &total);
        // Uma só troca de página por faixa: o que não cabe numa página nova
        // vai cortado (nunca fica trocando de página).
        if (h > limit - y + 1e-9 && (!pageFresh() || y > contentTopFresh() + 1e-9)) {
            breakPage();
            setRowFor(j);
            prims.clear();
            total = false;
            h = buildBand(j, prims, &total);
        }
        placeBuilt(j, prims, h, total, limit - y);
        if (cb.section >= 0 && j.row >= 0)
            lastPlaced[sections[cb.section].datasetSlot] = j.row;
        if (cb.band->kind == BandKind::MasterData)
            ++rowsDone;
    }

    // Troca de página no meio dos dados: o rodapé vê a última linha que ficou
    // nesta página; o cabeçalho da próxima, a linha que vai para lá.
    void breakPage()
    {
        const std::vector<int> next = curRow;
        for (size_t i = 0; i < curRow.size(); ++i)
            if (lastPlaced[i] >= 0)
                curRow[i] = lastPlaced[i];
        finishPage();
        curRow = next;
        startPage();
    }

    // Espaço de uma página nova (sem título), para o "manter junto".
    double limitFresh() const
    {
        const double footerH = pageFooterBand >= 0 ? tpl.bands[pageFooterBand].heightMm : 0;
        return sheet.height() - tpl.page.marginsMm.bottom() - footerH;
    }
    double contentTopFresh() const
    {
        double t = tpl.page.marginsMm.top();
        if (pageHeaderBand >= 0)
            t += tpl.bands[pageHeaderBand].heightMm;
        if (columnHeaderBand >= 0)
            t += tpl.bands[columnHeaderBand].heightMm;
        return t;
    }

    void patchTotals()
    {
        const QString total = QString::number(result.pages.size());
        for (const Patch& p : patches) {
            Primitive& prim = result.pages[p.page].primitives[p.prim];
            prim.lines = p.lines;
            prim.lines.replaceInStrings(QString(QChar(kTotalPagesMark)), total);
            if (p.single)
                prim.value = qint64(result.pages.size());
        }
        patches.clear();
    }

    bool step(int maxPages)
    {
        if (done)
            return true;
        const int target = int(result.pages.size()) + std::max(1, maxPages);
        while (int(result.pages.size()) < target) {
            if (!pageOpen)
                startPage();
            Job j;
            if (!nextJob(j)) {
                finishPage();
                done = true;
                patchTotals();
                result.complete = true;
                break;
            }
            place(j);
        }
        return done;
    }
};

ReportRenderer::ReportRenderer(ReportTemplate tpl, ReportInput input, QString templateDir)
    : d(std::make_unique<Impl>(std::move(tpl), std::move(input), std::move(templateDir)))
{
}

ReportRenderer::~ReportRenderer() = default;

bool ReportRenderer::step(int maxPages) { return d->step(maxPages); }
bool ReportRenderer::finished() const { return d->done; }
int ReportRenderer::rowsDone() const { return d->rowsDone; }
int ReportRenderer::rowsTotal() const { return d->rowsTotal; }
const PreparedReport& ReportRenderer::result() const { return d->result; }

PreparedReport ReportRenderer::takeResult()
{
    // As marcas de [TotalPages#] apontam para páginas do resultado: termina antes.
    while (!d->step(1000)) {
    }
    PreparedReport r = std::move(d->result);
    d->result = PreparedReport{};
    d->result.title = r.title;
    d->result.page = r.page;
    d->result.complete = d->done;
    return r;
}

PreparedReport ReportRenderer::renderAll(const ReportTemplate& tpl, const ReportInput& input, const QString& templateDir)
{
    ReportRenderer r(tpl, input, templateDir);
    while (!r.step(1000)) {
    }
    return r.takeResult();
}

} // namespace report
