#pragma once

namespace vantorel {

// The navigation and panel icons, named by the glyph they draw (an "Outlined" name is the
// outline style of the same glyph). Our own drawings on a 24-unit grid; see glyph_icon.h.
enum class Glyph {
    // sections
    SpaceDashboardOutlined, SummarizeOutlined, CompareArrows, OnlinePrediction, TableChartOutlined,
    QueryStats, Public, MonitorHeartOutlined, FactCheckOutlined, TrackChanges, HubOutlined,
    CandlestickChart, PersonOutline, RuleFolderOutlined, Radar, StackedLineChart, MultilineChart,
    AdminPanelSettingsOutlined, InsightsOutlined,
    // bottom bar (unselected / selected)
    HomeOutlined, Home, RadarOutlined, AnalyticsOutlined, Analytics, AdminPanelSettings, Person,
    // page frame
    Search, Campaign, CampaignOutlined, SupportAgentOutlined, Settings, Logout, KeyboardArrowUp,
    KeyboardArrowDown, VerticalAlignTop, PushPin, PushPinOutlined, KeyboardDoubleArrowRight,
    KeyboardDoubleArrowLeft,
    // panel pieces
    Fullscreen, Refresh, LabelOutlined, LabelOffOutlined, Schedule,
    // coin picker
    LinkRounded, Check,
    // selectors and collapsible controls
    ArrowDropDownRounded, Tune, Close,
    // guides, full screen and cards still being built
    HelpOutline, FullscreenExit, ArrowBack, Construction,
    // chart toolbar
    NotificationsNone, NotificationsActive, MoreHoriz,
    // administration menus
    DnsOutlined, SystemUpdate, History, LeaderboardOutlined, BarChart, Inventory2Outlined, SendOutlined,
    Smartphone, NotificationsActiveOutlined,
    // user cards and the console's lists
    Block, VerifiedUser, Telegram, ShieldOutlined, Shield, WorkspacePremium, WorkspacePremiumOutlined,
    PendingActions, Security, GppMaybe, EventAvailable, Devices, RestartAlt, ToggleOn, ToggleOff,
    FilterAltOff, ChevronLeft, ChevronRight,
    // simulated trades
    ListAlt, TrendingUp, TrendingDown, CalendarToday, WarningAmber, AddChart, CheckCircleOutline,
};

// Keep in step with the last name above: code that walks every glyph counts up to it.
inline constexpr int kGlyphCount = static_cast<int>(Glyph::CheckCircleOutline) + 1;

} // namespace vantorel
