"""The translated texts of the shipped scenes: each authored English text with its Spanish and
Arabic words. The language files under content/lang/ are written from this table by
tools/gen_menu_scenes.py, and the scene generators give every text found here its translator.
Standard library only.
"""

# English as authored -> (Spanish, Arabic). Arabic is written in reading order; the game joins
# and orders it for display.
TEXTS = {
    # First-run screen.
    "Sharpshooting on the range": ("Tiro de precisión en el campo", "الرماية الدقيقة في الميدان"),
    "YOUR PRIVACY": ("TU PRIVACIDAD", "خصوصيتك"),
    "We show ads to keep the game free.": ("Mostramos anuncios para que el juego sea gratis.",
                                           "نعرض الإعلانات لتبقى اللعبة مجانية."),
    "May our partners use your data for ads that suit you?": (
        "¿Podemos usar tus datos para anuncios a tu medida?",
        "هل يمكن لشركائنا استخدام بياناتك لإعلانات تناسبك؟"),
    "AGREE": ("ACEPTO", "موافق"),
    "DECLINE": ("NO, GRACIAS", "لا، شكرا"),
    "Loading...": ("Cargando...", "جار التحميل..."),
    # Main menu.
    "Steady hands win": ("Gana el pulso firme", "اليد الثابتة تفوز"),
    "PLAY": ("JUGAR", "العب"),
    "SETTINGS": ("AJUSTES", "الإعدادات"),
    "LANGUAGE": ("IDIOMA", "اللغة"),
    "RATE US": ("VALÓRANOS", "قيّمنا"),
    "MORE GAMES": ("MÁS JUEGOS", "ألعاب أخرى"),
    "SHARE": ("COMPARTIR", "شارك"),
    "STORE": ("TIENDA", "المتجر"),
    "REMOVE ADS": ("QUITAR ANUNCIOS", "إزالة الإعلانات"),
    "PRIVACY": ("PRIVACIDAD", "الخصوصية"),
    "EXIT": ("SALIR", "خروج"),
    "MUSIC": ("MÚSICA", "الموسيقى"),
    "SOUND": ("SONIDO", "الصوت"),
    "ON": ("SÍ", "تشغيل"),
    "OFF": ("NO", "إيقاف"),
    "LOOK SENSITIVITY": ("SENSIBILIDAD DE LA VISTA", "حساسية النظر"),
    "BACK": ("ATRÁS", "رجوع"),
    "CHOOSE YOUR LANGUAGE": ("ELIGE TU IDIOMA", "اختر لغتك"),
    "MISSIONS": ("MISIONES", "المهمات"),
    "LEVELS": ("NIVELES", "المستويات"),
    # Mission and level selection.
    "SELECT MISSION": ("ELIGE UNA MISIÓN", "اختر مهمة"),
    "SELECT LEVEL": ("ELIGE UN NIVEL", "اختر مستوى"),
    "DESERT RANGE": ("CAMPO DEL DESIERTO", "ميدان الصحراء"),
    "FOREST RANGE": ("CAMPO DEL BOSQUE", "ميدان الغابة"),
    "MOUNTAIN RANGE": ("CAMPO DE MONTAÑA", "ميدان الجبل"),
    "STARS TO OPEN": ("ESTRELLAS PARA ABRIR", "نجوم للفتح"),
    "MISSION 1": ("MISIÓN 1", "المهمة 1"),
    "MISSION 2": ("MISIÓN 2", "المهمة 2"),
    "MISSION 3": ("MISIÓN 3", "المهمة 3"),
    "WEAPONS": ("ARMAS", "الأسلحة"),
    "Your next level is waiting.": ("Tu próximo nivel te espera.", "مستواك التالي بانتظارك."),
    "Your rifle is ready.": ("Tu rifle está listo.", "بندقيتك جاهزة."),
    "PLAY NEXT LEVEL": ("SIGUIENTE NIVEL", "العب المستوى التالي"),
    "START": ("EMPEZAR", "ابدأ"),
    "LEAVING?": ("¿TE VAS?", "هل ستغادر؟"),
    "Do you really want to leave the range?": ("¿De verdad quieres dejar el campo?",
                                               "هل تريد حقا مغادرة الميدان؟"),
    "STAY": ("QUEDARME", "ابق"),
    "Would you rate the game?": ("¿Quieres valorar el juego?", "هل تود تقييم اللعبة؟"),
    "LOADING": ("CARGANDO", "جار التحميل"),
    "CONTINUE": ("CONTINUAR", "متابعة"),
    "Tip: lift your finger gently; a jerk spoils the shot.": (
        "Consejo: levanta el dedo con suavidad; un tirón estropea el disparo.",
        "نصيحة: ارفع إصبعك بلطف، فالحركة المفاجئة تفسد الطلقة."),
    "Tip: a shot scoring 10 or more flies as a golden bullet.": (
        "Consejo: un disparo de 10 o más vuela como bala dorada.",
        "نصيحة: الطلقة التي تحرز 10 أو أكثر تطير رصاصة ذهبية."),
    "Tip: the medic kit steadies your aim for the whole level.": (
        "Consejo: el botiquín estabiliza tu puntería todo el nivel.",
        "نصيحة: حقيبة الإسعاف تثبت تصويبك طوال المستوى."),
    "HOME": ("INICIO", "الرئيسية"),
    # Level scene.
    "Hold to aim - lift to fire": ("Mantén para apuntar, suelta para disparar", "اضغط للتصويب وارفع للإطلاق"),
    "SCORE": ("PUNTOS", "النقاط"),
    "BULLETS": ("BALAS", "الرصاص"),
    "BONUS": ("EXTRA", "مكافأة"),
    "TIME": ("TIEMPO", "الوقت"),
    "HEALTH": ("SALUD", "الصحة"),
    "ARMOUR": ("ARMADURA", "الدرع"),
    "ZOOM": ("ZOOM", "تكبير"),
    "AIR STRIKE": ("BOMBARDEO", "غارة جوية"),
    "MEDIC": ("BOTIQUÍN", "إسعاف"),
    "LEVEL": ("NIVEL", "المستوى"),
    "Mission goals: each one met earns a star": ("Objetivos: cada uno cumplido da una estrella",
                                                  "أهداف المهمة: كل هدف تحققه يمنحك نجمة"),
    "Score to reach": ("Puntos a alcanzar", "النقاط المطلوبة"),
    "Bonus bullets to earn": ("Balas extra a ganar", "رصاصات المكافأة المطلوبة"),
    "High hits needed": ("Impactos altos necesarios", "الإصابات العالية المطلوبة"),
    "A high hit scores at least": ("Un impacto alto da al menos", "الإصابة العالية تحرز على الأقل"),
    "Seconds left at the finish": ("Segundos restantes al final", "الثواني المتبقية عند النهاية"),
    "Hold to aim through the scope, lift to fire": ("Mantén para apuntar con la mira, suelta para disparar",
                                                    "اضغط للتصويب عبر المنظار وارفع للإطلاق"),
    "These are the bullets in your rifle.": ("Estas son las balas de tu rifle.", "هذه هي الرصاصات في بندقيتك."),
    "Every shot costs one.": ("Cada disparo gasta una.", "كل طلقة تكلف رصاصة."),
    "NEXT": ("SIGUIENTE", "التالي"),
    "Good hits earn bonus bullets.": ("Los buenos impactos dan balas extra.", "الإصابات الجيدة تمنحك رصاصات إضافية."),
    "They are counted here.": ("Se cuentan aquí.", "تُحسب هنا."),
    "The level clock: reach the score": ("El reloj del nivel: alcanza los puntos", "ساعة المستوى: احرز النقاط"),
    "before it runs out.": ("antes de que se acabe.", "قبل أن ينفد الوقت."),
    "Your score and the score": ("Tus puntos y los puntos", "نقاطك والنقاط"),
    "the level asks for.": ("que pide el nivel.", "التي يطلبها المستوى."),
    "Air strike: a guided golden shot": ("Ataque aéreo: un disparo dorado guiado", "الغارة الجوية: طلقة ذهبية موجهة"),
    "at the nearest board.": ("a la diana más cercana.", "نحو أقرب لوحة."),
    "Medic kit: a steady aim": ("Botiquín: puntería firme", "حقيبة الإسعاف: تصويب ثابت"),
    "for the rest of the level.": ("durante el resto del nivel.", "لبقية المستوى."),
    "Touch and hold to raise the scope,": ("Toca y mantén para subir la mira,", "المس واضغط لرفع المنظار،"),
    "then drag the crosshair onto the 5 ring.": ("luego lleva la cruz al anillo 5.", "ثم اسحب التقاطع إلى الحلقة 5."),
    "Well held. Now lift your finger": ("Bien sujeto. Ahora levanta el dedo", "أحسنت. الآن ارفع إصبعك"),
    "to fire.": ("para disparar.", "للإطلاق."),
    "PAUSED": ("PAUSA", "متوقف"),
    "RESUME": ("SEGUIR", "استئناف"),
    "RESTART": ("REINICIAR", "إعادة"),
    "LEVEL COMPLETE": ("NIVEL SUPERADO", "اكتمل المستوى"),
    "Time left at least": ("Tiempo restante mínimo", "الوقت المتبقي على الأقل"),
    "scoring at least": ("con al menos", "بنقاط لا تقل عن"),
    "Your score": ("Tus puntos", "نقاطك"),
    "RETRY": ("REINTENTAR", "أعد المحاولة"),
    "LEVEL FAILED": ("NIVEL FALLIDO", "فشل المستوى"),
    "The required score was not reached.": ("No se alcanzaron los puntos necesarios.", "لم تصل إلى النقاط المطلوبة."),
    "Steady your aim and try again!": ("¡Afina la puntería y vuelve a intentarlo!", "ثبّت تصويبك وحاول مجددا!"),
    "REWARD!": ("¡PREMIO!", "مكافأة!"),
    "Supplies for reaching a new level": ("Suministros por llegar a un nuevo nivel", "إمدادات لبلوغك مستوى جديدا"),
    "OK": ("VALE", "حسنا"),
    "Enjoying the range? Tell others!": ("¿Te gusta el campo? ¡Cuéntalo!", "هل أعجبك الميدان؟ أخبر الآخرين!"),
    "RATE": ("VALORAR", "قيّم"),
    "LATER": ("MÁS TARDE", "لاحقا"),
    "DO YOU LIKE IT?": ("¿TE GUSTA?", "هل أعجبتك؟"),
    "Are you enjoying the game?": ("¿Disfrutas del juego?", "هل تستمتع باللعبة؟"),
    "YES": ("SÍ", "نعم"),
    "NO": ("NO", "لا"),
    "Share the game and earn 100 coins": ("Comparte el juego y gana 100 monedas", "شارك اللعبة واربح 100 قطعة نقدية"),
    "CLOSE": ("CERRAR", "إغلاق"),
    "COINS DOUBLED": ("MONEDAS DOBLES", "تضاعفت النقود"),
    "Your coins for this level:": ("Tus monedas de este nivel:", "نقودك في هذا المستوى:"),
    "COINS ADDED": ("MONEDAS AÑADIDAS", "أضيفت النقود"),
    "The coins are in your purse.": ("Las monedas están en tu bolsa.", "النقود في محفظتك."),
    "THANK YOU": ("GRACIAS", "شكرا لك"),
    "100 coins added for sharing.": ("100 monedas por compartir.", "أضيفت 100 قطعة نقدية للمشاركة."),
    "COIN PACKS": ("PAQUETES DE MONEDAS", "حزم النقود"),
    "Coin packs are not on sale yet.": ("Aún no hay paquetes de monedas.", "حزم النقود ليست للبيع بعد."),
    "The store is closed for now.": ("La tienda está cerrada por ahora.", "المتجر مغلق حاليا."),
}

# Language numbers: position n of the manager's file list is language n; 5 is Arabic.
LANGUAGES = [
    # (number, file, name, column of TEXTS or None for the authored English)
    (1, "lang/english.xml", "English", None),
    (2, "lang/spanish.xml", "Español", 0),
    (5, "lang/arabic.xml", "العربية", 1),
]

# Labels whose text a component writes while the level runs: a translator would put the
# authored words back whenever they are shown again.
NOT_TRANSLATED_UNDER = ("/HUD/ScoreFloat", "/HUD/TimeAdd", "/HUD/BulletAdd")


def language_files():
    """[(number, relative path, name, {english: translation})]"""
    out = []
    for number, path, name, column in LANGUAGES:
        table = {en: (en if column is None else words[column]) for en, words in TEXTS.items()}
        out.append((number, path, name, table))
    return out


def file_list():
    """The manager's `languageFiles`: position n holds language n's file, "" where there is none."""
    files = [""] * (max(n for n, _, _, _ in LANGUAGES) + 1)
    for number, path, _, _ in LANGUAGES:
        files[number] = path
    return files


def add_translators(objects, path=""):
    """Gives every Text whose words are in TEXTS a Langauge_Changer_UI_Text, in place."""
    for o in objects:
        p = path + "/" + o["name"]
        if p.startswith(NOT_TRANSLATED_UNDER):
            continue
        comps = o.get("components", [])
        has_text = any(c["type"] == "Text" and c["fields"].get("text") in TEXTS for c in comps)
        if has_text and not any(c["type"] == "Langauge_Changer_UI_Text" for c in comps):
            comps.append({"type": "Langauge_Changer_UI_Text"})
        add_translators(o.get("children", []), p)


def manager_object():
    """The language manager; first in a scene, so texts find it when they are enabled."""
    return {"name": "Languages", "components": [
        {"type": "Language_Changer_Manager", "fields": {"languageFiles": file_list()}}]}


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def write_language_files(root):
    import os
    written = []
    for number, rel, name, table in language_files():
        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 '<Language ID="%d" LANG="%s">' % (number, xml_escape(name))]
        for en, words in table.items():
            lines.append('  <text key="%s">%s</text>' % (xml_escape(en), xml_escape(words)))
        lines.append("</Language>")
        path = os.path.join(root, "content", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        written.append(rel)
    return written
