<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>quorvane::CAcroAXDocShim</name>
    <message>
        <source>The exam paper could not be opened:
%1</source>
        <translation>시험지를 열 수 없습니다:
%1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>%2쪽 중 %1쪽</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>quorvane::CQuorvaneDlg</name>
    <message>
        <source>Open exam...</source>
        <translation>시험 열기…</translation>
    </message>
    <message>
        <source>Rebuild</source>
        <translation>다시 만들기</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>PDF로 저장…</translation>
    </message>
    <message>
        <source>Export all papers...</source>
        <translation>모든 시험지 내보내기…</translation>
    </message>
    <message>
        <source>Building the papers</source>
        <translation>시험지를 만드는 중</translation>
    </message>
    <message>
        <source>Show the list of problems</source>
        <translation>문제 목록 보기</translation>
    </message>
    <message>
        <source>The paper &quot;%1&quot; could not be made.</source>
        <translation>"%1" 시험지를 만들 수 없습니다.</translation>
    </message>
    <message>
        <source>%1 holds no exam: there is no file %2 in it.</source>
        <translation>%1 폴더에는 시험이 없습니다: %2 파일이 없습니다.</translation>
    </message>
    <message>
        <source>There is no paper to save.</source>
        <translation>저장할 시험지가 없습니다.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1에 저장했습니다</translation>
    </message>
    <message>
        <source>Papers saved in %1: %2</source>
        <translation>%1에 시험지 %2개를 저장했습니다</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>문제 없음</translation>
    </message>
    <message>
        <source>Problems: %1</source>
        <translation>문제 %1개</translation>
    </message>
    <message>
        <source>Question %1 is not on this paper.</source>
        <translation>%1번 문항은 이 시험지에 없습니다.</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>%1 (%2) - %3</source>
        <translation>%1 (%2) - %3</translation>
    </message>
    <message>
        <source>No recent exams</source>
        <translation>최근 시험 없음</translation>
    </message>
    <message>
        <source>Open exam: choose the folder that holds qvd/exam.txt</source>
        <translation>시험 열기: qvd/exam.txt가 있는 폴더를 고르십시오</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>PDF로 저장</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 파일 (*.pdf)</translation>
    </message>
    <message>
        <source>Export all papers into</source>
        <translation>모든 시험지를 내보낼 폴더</translation>
    </message>
</context>
<context>
    <name>quorvane::PaperChoice</name>
    <message>
        <source>The paper shown</source>
        <translation>보이는 시험지</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>시험지</translation>
    </message>
    <message>
        <source>Teacher</source>
        <translation>교사용</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>문제지</translation>
    </message>
    <message>
        <source>Solutions</source>
        <translation>정답과 해설</translation>
    </message>
    <message>
        <source>Answer key</source>
        <translation>빠른 정답</translation>
    </message>
    <message>
        <source>Answer sheet</source>
        <translation>답안지</translation>
    </message>
</context>
<context>
    <name>quorvane::PaperExport</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1을(를) 읽을 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1을(를) 쓸 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>quorvane::PdfToolBar</name>
    <message>
        <source>First page</source>
        <translation>첫 쪽</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>이전 쪽</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>다음 쪽</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>마지막 쪽</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>쪽 번호</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>확대</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>축소</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>폭에 맞춤</translation>
    </message>
    <message>
        <source>Actual size (100%)</source>
        <translation>실제 크기 (100%)</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>인쇄…</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>/ %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>인쇄</translation>
    </message>
    <message>
        <source>The paper could not be printed.</source>
        <translation>시험지를 인쇄할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>quorvane::ProblemsDialog</name>
    <message>
        <source>Problems</source>
        <translation>문제 목록</translation>
    </message>
    <message>
        <source>Click a question&apos;s entry to show its page.</source>
        <translation>문항 항목을 누르면 그 문항의 쪽으로 갑니다.</translation>
    </message>
    <message>
        <source>Cannot load the image %1</source>
        <translation>그림을 불러올 수 없습니다: %1</translation>
    </message>
    <message>
        <source>Cannot write the paper %1</source>
        <translation>시험지를 쓸 수 없습니다: %1</translation>
    </message>
    <message>
        <source>Exam list %1: %2</source>
        <translation>시험 목록 %1: %2</translation>
    </message>
    <message>
        <source>Question %1: %2</source>
        <translation>%1번 문항: %2</translation>
    </message>
</context>
</TS>
